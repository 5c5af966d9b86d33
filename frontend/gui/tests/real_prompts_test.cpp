// The real dialogs behind Prompts where the program's own rules meet Qt's:
// the question before replacing a read-only file, and file dialogs that
// leave Qt's shared settings (the registry on Windows) as they found them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef _WIN32
#include <windows.h>
#endif

#include "gui_test_support.h"
#include "prompts.h"

namespace {

// Whether Qt's widgets kept state where the user's settings go: the
// registry key on Windows, the configuration file elsewhere.
bool QtProjectKept()
{
#ifdef _WIN32
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QtProject", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
#else
    return QFile::exists(
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject")).fileName());
#endif
}

}  // namespace

class RealPromptsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readOnlyQuestion_data();
    void readOnlyQuestion();
    void fileDialogsKeepNothing();
    void fileDialogsLeaveOthersStateAsItWas();
};

void RealPromptsTest::initTestCase()
{
    // Elsewhere than Windows the user's configuration goes to a test folder.
    QStandardPaths::setTestModeEnabled(true);
}

void RealPromptsTest::readOnlyQuestion_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("replace");
    QTest::newRow("Yes") << "&Yes" << true;
    QTest::newRow("No") << "&No" << false;
    QTest::newRow("Escape") << "" << false;
}

void RealPromptsTest::readOnlyQuestion()
{
    QFETCH(QString, button);
    QFETCH(bool, replace);
    QString text;
    bool noIsDefault = false;
    const DialogAnswer<QMessageBox> answer([&](QMessageBox* box) {
        text = box->text();
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        if (button.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == button)
                candidate->click();
    });
    QtPrompts prompts;
    QCOMPARE(prompts.askReplaceReadOnly(nullptr, QStringLiteral("weapons.dat")), replace);
    QCOMPARE(text, QStringLiteral("weapons.dat is read-only. Replace it anyway?"));
    QVERIFY(noIsDefault);
}

void RealPromptsTest::fileDialogsKeepNothing()
{
    QTemporaryDir folder;

    // The check sees what a QSettings of the default format would keep.
    {
        QSettings control(QSettings::UserScope, QStringLiteral("QuilloryControl"));
        control.setValue(QStringLiteral("k"), 1);
    }
#ifdef _WIN32
    HKEY key = nullptr;
    QCOMPARE(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QuilloryControl", 0, KEY_READ, &key), ERROR_SUCCESS);
    ::RegCloseKey(key);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QuilloryControl");
#else
    const QString control = QSettings(QSettings::UserScope, QStringLiteral("QuilloryControl")).fileName();
    QVERIFY(QFile::exists(control));
    QFile::remove(control);
#endif
    QVERIFY2(!QtProjectKept(), "left from an earlier run");

    QtPrompts prompts;
    const QString existing = folder.filePath(QStringLiteral("weapons.dat"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const DialogAnswer<QFileDialog> opening([&](QFileDialog* dialog) {
        dialog->selectFile(existing);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as the Open button calls it
    });
    const std::optional<QString> opened = prompts.openFile(nullptr, QStringLiteral("Game files|*.dat"));
    QCOMPARE(opened.value_or(QString()), existing);

    const QString saved = folder.filePath(QStringLiteral("new weapons.dat"));
    const DialogAnswer<QFileDialog> saving([&](QFileDialog* dialog) {
        dialog->selectFile(saved);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as the Save button calls it
    });
    const quillory::SaveDialogRequest request{"new weapons.dat", "Save weapons.dat as...", "Game files|*.dat", ""};
    QCOMPARE(prompts.saveFile(nullptr, request).value_or(QString()), saved);

    QVERIFY(!QtProjectKept());
}

// Another Qt program's dialog state, which this one reads, is not changed.
void RealPromptsTest::fileDialogsLeaveOthersStateAsItWas()
{
    const QString other = QStringLiteral("file:///somewhere/else");
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"));
        settings.setValue(QStringLiteral("FileDialog/lastVisited"), other);
        settings.setValue(QStringLiteral("FileDialog/viewMode"), QStringLiteral("List"));
    }
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("weapons.dat"));
    const DialogAnswer<QFileDialog> saving([&](QFileDialog* dialog) {
        dialog->selectFile(saved);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as the Save button calls it
    });
    QtPrompts prompts;
    const quillory::SaveDialogRequest request{"weapons.dat", "Save weapons.dat as...", "Game files|*.dat", ""};
    QCOMPARE(prompts.saveFile(nullptr, request).value_or(QString()), saved);
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"));
        QCOMPARE(settings.allKeys(), (QStringList{"FileDialog/lastVisited", "FileDialog/viewMode"}));
        QCOMPARE(settings.value(QStringLiteral("FileDialog/lastVisited")).toString(), other);
        settings.remove(QString());
    }
#ifdef _WIN32
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QtProject");
#else
    QFile::remove(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject")).fileName());
#endif
    QVERIFY(!QtProjectKept());
}

QTEST_MAIN(RealPromptsTest)
#include "real_prompts_test.moc"
