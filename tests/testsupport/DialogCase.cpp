#include "DialogCase.h"

#include "DialogHook.h"

#include <QtTest>

void DialogCase::init()
{
    // A test that failed before its answers were used left them behind.
    DialogHook::reset();
    DialogHook::takeDroppedAnswers();
    DialogHook::setScripted(true);
    initTest();
}

void DialogCase::cleanup()
{
    cleanupTest();
    const int pending = DialogHook::pendingAnswers();
    const int dropped = DialogHook::takeDroppedAnswers();
    const int unanswered = DialogHook::unanswered();
    const QString shown = DialogHook::shownTexts().join(QStringLiteral(" | "));
    DialogHook::reset();
    DialogHook::takeDroppedAnswers();
    // After a failure the test stopped early: what it left unused says nothing more.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(pending == 0 && dropped == 0,
             qPrintable(QStringLiteral("%1 scripted dialog answer(s) never used (%2 still queued, %3 dropped by a "
                                       "reset); shown: [%4]")
                            .arg(pending + dropped)
                            .arg(pending)
                            .arg(dropped)
                            .arg(shown)));
    QVERIFY2(unanswered == 0,
             qPrintable(QStringLiteral("%1 dialog(s) shown with no answer scripted; shown: [%2]").arg(unanswered).arg(shown)));
}
