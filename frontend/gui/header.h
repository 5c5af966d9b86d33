// The Header dialog (TForm3): the header version for the encryption, chosen
// from the nine versions with the default one pre-selected. A fresh dialog is
// made for each save.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // `preselected` is one of the nine versions; anything else selects the first.
    explicit TForm3(const QString& preselected, QWidget* parent = nullptr);

    // The entry selected now.
    QString version() const;

    QComboBox* RzComboBox1 = nullptr;
};
