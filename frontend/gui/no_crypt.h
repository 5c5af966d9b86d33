// The Warning dialog (TForm2): asked when a text file came out of the
// decryption unchanged, whether to load it as it is. "OK" accepts; "NO" and
// every other way of closing reject.
#pragma once

#include <QDialog>

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};
