// A list of the installed typefaces, sorted, starting on the designed
// typeface or the system's default; optionally it previews a sample text in
// the highlighted typeface while its list is open.
#pragma once

#include <QFontComboBox>
#include <QString>

class QLabel;

class FontList : public QFontComboBox {
    Q_OBJECT
public:
    explicit FontList(QWidget* parent = nullptr);

    QString family() const { return currentFont().family(); }
    void setFamily(const QString& family);

    // Shown in the highlighted typeface beside the open list; empty: no preview.
    void setPreviewText(const QString& text) { previewText_ = text; }
    const QLabel* preview() const { return preview_; }

    void showPopup() override;
    void hidePopup() override;

private:
    void showPreview(int index);

    QString previewText_;
    QLabel* preview_ = nullptr;
};
