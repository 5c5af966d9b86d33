// The Warning and About dialogs: texts, buttons and results, the About
// dialog's link to the home page and its version line that opens nothing.
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include "about.h"
#include "gui_test_support.h"
#include "no_crypt.h"

namespace {

// Gathers the raw text of each label below the dialog, nested ones included. Rich text keeps its
// markup here, so a caller that wants the visible words has to strip it.
QStringList Texts(const QWidget* dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// The button captioned `text`, its Alt letter aside.
QPushButton* Button(const QWidget* dialog, const QString& text)
{
    // Returns the first match, or nullptr when no caption fits, so callers check the result or
    // pass only captions known to exist.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // The caption is copied first because remove() changes the string it is called on; "&OK"
        // on the button then matches "OK".
        if (QString(button->text()).remove(u'&') == text)
            return button;
    }
    return nullptr;
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void warningAsksWithFourLines();
    void warningAnswers_data();
    void warningAnswers();
    void aboutShowsItsTexts();
    void aboutLinkOpensTheHomePageOnly();
    void aboutIsReusedAndClosesWithOk();
};

void DialogsTest::warningAsksWithFourLines()
{
    TForm2 dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Warning"));
    // Comparing the whole list also proves that there is exactly one label, which the alignment
    // check below relies on.
    QCOMPARE(Texts(&dialog), QStringList{"Some file not found!\nMaybe this file not crypt.\n\nTry to load this file?"});
    QVERIFY(dialog.findChild<QLabel*>()->alignment() & Qt::AlignHCenter);
    QCOMPARE(dialog.findChildren<QPushButton*>().size(), 2);
    QVERIFY(Button(&dialog, "OK") && Button(&dialog, "NO"));
}

// Only OK may give true; closing the window or pressing Escape has to count as a refusal, just
// like NO.
void DialogsTest::warningAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("load");
    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("NO") << "NO" << false;
    QTest::newRow("closed") << "close" << false;
    QTest::newRow("escape") << "escape" << false;
}

// Through the window, as the open workflow asks.
void DialogsTest::warningAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, load);
    WindowFixture fixture(false);
    // Set up before the question is asked, since the call below returns only once the dialog has
    // been answered. Any value of `how` other than "close" and "escape" is taken as a button
    // caption, so the row "NO" clicks the button NO.
    DialogAnswer<TForm2> answer([how](TForm2* dialog) {
        if (how == "close")
            dialog->close();
        else if (how == "escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(Button(dialog, how), Qt::LeftButton);
    });
    QCOMPARE(fixture.window->AskLoadUndecrypted(), load);
}

void DialogsTest::aboutShowsItsTexts()
{
    TAboutBox about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QStringList plain;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        // Passing the label through a document drops tags and decodes entities, leaving the words
        // a user reads.
        QTextDocument document;
        document.setHtml(label->text());
        plain << document.toPlainText();
        QVERIFY(label->alignment() & Qt::AlignHCenter);
    }
    const QString home = QString::fromLatin1(quillory::kHomePage.data(), qsizetype(quillory::kHomePage.size()));
    QStringList expected{"Qx Quillory special GUI program for",
                         "qxencdec and qxasm-disasm",
                         "The latest version of qxencdec and qxasm-disasm",
                         "you can find at:",
                         home,
                         "Version 6.5 - 12/06/2007"};
    // Both lists are sorted so that the order in which the labels were created doesn't matter,
    // while a missing, extra or repeated text still fails.
    plain.sort();
    expected.sort();
    QCOMPARE(plain, expected);
    QCOMPARE(about.findChildren<QPushButton*>().size(), 1);
    QVERIFY(Button(&about, "OK"));
}

void DialogsTest::aboutLinkOpensTheHomePageOnly()
{
    TAboutBox about;
    const QString home = QString::fromLatin1(quillory::kHomePage.data(), qsizetype(quillory::kHomePage.size()));
    QVERIFY(about.linkLabel->text().contains(QStringLiteral("href=\"%1\"").arg(home)));
    QVERIFY(!about.linkLabel->openExternalLinks());  // opened by our own handler, with the desktop's browser
    QVERIFY(about.linkLabel->text().contains("underline"));
    QVERIFY(about.versionLabel->text().contains("underline"));
    // Underlined like a link but without a target, so a click has nothing to activate.
    QVERIFY(!about.versionLabel->text().contains("href"));

    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The spy has to be connected before the click, or a signal sent by it would go unnoticed.
    QSignalSpy versionClicks(about.versionLabel, &QLabel::linkActivated);
    QTest::mouseClick(about.versionLabel, Qt::LeftButton, {}, about.versionLabel->rect().center());
    QCOMPARE(versionClicks.count(), 0);
}

void DialogsTest::aboutIsReusedAndClosesWithOk()
{
    WindowFixture fixture;
    // The second round shows that the dialog opens again after OK has closed it.
    for (int round = 0; round < 2; ++round) {
        // Reset in each round, so a dialog that fails to appear can't pass on the pointer left
        // from the round before.
        TAboutBox* shown = nullptr;
        DialogAnswer<TAboutBox> answer([&shown](TAboutBox* about) {
            shown = about;
            QTest::mouseClick(Button(about, "OK"), Qt::LeftButton);
        });
        fixture.action("NFO1")->trigger();
        QCOMPARE(shown, fixture.about.get());
        // Closing only hides the dialog: the fixture still holds it for the next round.
        QVERIFY(!fixture.about->isVisible());
    }
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
