// The About dialog (TAboutBox): what the program is for, where the latest
// converters are found (a link opened in the desktop's browser) and the
// version. Made once per run, shown modally by "About" > "Info".
#pragma once

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* linkLabel = nullptr;     // the home page, opened when clicked
    QLabel* versionLabel = nullptr;  // looks like a link, opens nothing

protected:
    void showEvent(QShowEvent* event) override;
};
