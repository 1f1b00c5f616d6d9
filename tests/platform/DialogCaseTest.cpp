// The shared fixture of the window suites (testsupport/DialogCase.h): a
// small suite run through Qt Test here, whose test functions leave scripted
// answers unused, drop them by a reset, or show a box nobody answered. Each
// of those must fail, and the ones that use what they script must pass.
#include "DialogCase.h"
#include "DialogHook.h"

#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

class ScriptedSuite : public DialogCase {
    Q_OBJECT
private slots:
    void usesItsAnswer()
    {
        DialogHook::pushAnswer(QMessageBox::Ok);
        DialogHook::msgBox(QStringLiteral("Shown"));
    }
    void answerNeverUsed()
    {
        DialogHook::pushAnswer(QMessageBox::Ok); // the message this expects never comes
    }
    void answerDroppedByAReset()
    {
        DialogHook::pushAnswer(QMessageBox::Ok);
        DialogHook::reset();
    }
    void boxWithoutAnswer() { DialogHook::msgBox(QStringLiteral("Nobody expected this")); }
    void nothingScripted() {}
    void startsClean() { QCOMPARE(DialogHook::pendingAnswers(), 0); }
};

} // namespace

TEST(DialogCase, UnusedOrMissingAnswersFailTheirTest)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString log = out.filePath(QStringLiteral("log.txt"));
    ScriptedSuite suite;
    const int failures = QTest::qExec(&suite, {QStringLiteral("suite"), QStringLiteral("-o"), log + QStringLiteral(",txt")});
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_EQ(failures, 3) << text.toStdString();
    for (const char *passes : {"usesItsAnswer", "nothingScripted", "startsClean"})
        EXPECT_TRUE(text.contains(QStringLiteral("PASS   : ScriptedSuite::%1()").arg(QLatin1String(passes))))
            << passes << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FAIL!  : ScriptedSuite::answerNeverUsed() 'pending == 0 && dropped == 0'")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 scripted dialog answer(s) never used (1 still queued, 0 dropped")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FAIL!  : ScriptedSuite::answerDroppedByAReset()"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(0 still queued, 1 dropped by a reset)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FAIL!  : ScriptedSuite::boxWithoutAnswer() 'unanswered == 0'")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("shown: [Nobody expected this]"))) << text.toStdString();
}

#include "DialogCaseTest.moc"
