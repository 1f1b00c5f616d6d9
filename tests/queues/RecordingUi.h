/*
 * Stands in for the queue interface while one object lives: the constructor registers it and the
 * destructor registers null. Calls append their text or state to lists or raise counters, and
 * those that return a value return a preset field. A test therefore sets the answers first, runs
 * the queue code, then reads the records.
 */
#pragma once

#include "QueueUi.h"

#include <QStringList>
#include <functional>

// The queue interface as a test sees it: records what would have been shown
// and answers with the test's choices.
class RecordingUi : public UtilityMod::QueueUi {
public:
    RecordingUi() { UtilityMod::setQueueUi(this); }
    ~RecordingUi() override { UtilityMod::setQueueUi(nullptr); }

    void message(const QString &text) override { messages << text; }
    bool askOkCancel(const QString &text) override
    {
        questions << text;
        return okAnswer;
    }
    void showAnswerWindow() override
    {
        ++answerWindows;
        // Counted first, so the callback already sees this showing. Its empty default lambda keeps
        // the unchecked call valid.
        App_retstr_answer();
    }
    QString chooseTestLabelSize() override
    {
        ++sizeChoosers;
        return sizeAnswer;
    }
    void chooseTestDocument(bool cancelVisible) override
    {
        documentChoosers << cancelVisible;
        if (onDocumentChooser)
            onDocumentChooser();
    }
    bool hasMainWindow() override { return mainWindow; }
    void installStatus(int state) override { statuses << state; }
    void letEventsRun(int) override {}
    bool optionKeyDown() override { return option; }

    std::function<void()> App_retstr_answer = [] {};
    std::function<void()> onDocumentChooser;
    QStringList messages;
    QStringList questions;
    QList<bool> documentChoosers;
    QList<int> statuses;
    int answerWindows = 0;
    int sizeChoosers = 0;
    QString sizeAnswer = QStringLiteral("0");
    bool okAnswer = true;
    bool mainWindow = true;
    bool option = false;
};
