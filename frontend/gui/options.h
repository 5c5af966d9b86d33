// The Options dialog "Options > Global" (TForm4): the editor's and the log
// panes' typeface and colours and the default header version, with live
// previews. Made once per run; its controls keep their state after "Cancel".
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class ColorList;
class ColorPicker;
class FontList;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

// What the dialog holds; the window applies it on "OK".
struct PaneLook {
    QString family;  // applied at 8 points, regular
    QColor text;
    QColor background;
};

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    PaneLook editorLook() const;
    PaneLook logLook() const;
    QString defaultHeader() const;

    // The controls, for the window's tests.
    QComboBox* RzComboBox1 = nullptr;       // "Default header"
    FontList* RzFontComboBox1 = nullptr;    // "Config" font
    ColorList* RzColorComboBox1 = nullptr;  // "Config" font colour
    ColorPicker* RzColorEdit1 = nullptr;    // "Config" background
    QPlainTextEdit* RzMemo1 = nullptr;      // "Config" preview
    FontList* RzFontComboBox2 = nullptr;    // "Log" font
    ColorList* RzColorComboBox2 = nullptr;  // "Log" font colour
    ColorPicker* RzColorEdit2 = nullptr;    // "Log" background
    QPlainTextEdit* RzMemo2 = nullptr;      // "Log" preview
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    QWidget* createConfigTab();
    QWidget* createLogTab();
    void previewEditor();
    void previewLog();
};
