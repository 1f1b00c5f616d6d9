#pragma once
// The shared fixture of every Qt Test suite that answers dialogs through
// DialogHook. Each test function starts with scripting on and nothing
// queued, and ends with every scripted answer used: an answer queued for a
// message or window that never showed (or dropped by a reset in the middle
// of the test) fails the test that queued it, and so does a dialog that
// came without an answer.
//
// A suite derives from DialogCase and puts its own set-up and checks around
// each test function into initTest() and cleanupTest(), declared outside
// its slots (Qt Test would run a private slot as a test function):
//
//     class MySuite : public DialogCase {
//         Q_OBJECT
//     protected:
//         void initTest() override;
//         void cleanupTest() override;
//     private slots:
//         void someTest();
//     };
//     DIALOG_CASE_MAIN(MySuite)
#include <QObject>
#include <type_traits>

class DialogCase : public QObject {
    Q_OBJECT
public slots:
    // Run by Qt Test around every test function.
    void init();
    void cleanup();

protected:
    virtual void initTest() {}
    virtual void cleanupTest() {}
};

// A suite that declared init() or cleanup() of its own would hide the checks
// above; this refuses to compile it.
#define DIALOG_CASE_CHECK(Suite)                                                                                  \
    static_assert(std::is_same_v<decltype(&Suite::init), void (DialogCase::*)()>                                  \
                      && std::is_same_v<decltype(&Suite::cleanup), void (DialogCase::*)()>,                       \
                  #Suite ": put the set-up and checks around each test into initTest() and cleanupTest()")

#define DIALOG_CASE_MAIN(Suite)                                                                                   \
    DIALOG_CASE_CHECK(Suite);                                                                                     \
    QTEST_MAIN(Suite)
