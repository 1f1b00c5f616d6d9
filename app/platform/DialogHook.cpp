#include "DialogHook.h"

#include <QDialog>
#include <deque>
#include <variant>

namespace DialogHook {

namespace {
using Answer = std::variant<Script, QMessageBox::StandardButton>;

struct State {
    bool scripted = false;
    std::deque<Answer> answers;
    QStringList shown;
    int unanswered = 0;
    int dropped = 0;
};

State &state()
{
    static State s;
    return s;
}
} // namespace

int exec(QDialog *dialog)
{
    State &s = state();
    if (!s.scripted)
        return dialog->exec();

    s.shown << dialog->metaObject()->className();
    if (s.answers.empty() || !std::holds_alternative<Script>(s.answers.front())) {
        ++s.unanswered;
        return QDialog::Rejected;
    }
    const Script script = std::get<Script>(s.answers.front());
    s.answers.pop_front();
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    script(dialog);
    const int result = dialog->result();
    if (dialog->isVisible())
        dialog->hide();
    return result;
}

QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                    const QString &informativeText, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    State &s = state();
    if (s.scripted) {
        s.shown << text;
        if (!informativeText.isEmpty())
            s.shown << informativeText;
        if (s.answers.empty() || !std::holds_alternative<QMessageBox::StandardButton>(s.answers.front())) {
            // A box nobody expected: count it, answer with its default.
            ++s.unanswered;
            return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
        }
        const auto answer = std::get<QMessageBox::StandardButton>(s.answers.front());
        s.answers.pop_front();
        return answer;
    }
    QMessageBox box(icon, QString(), text, buttons, parent);
    box.setInformativeText(informativeText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void msgBox(const QString &text)
{
    message(nullptr, QMessageBox::NoIcon, text);
}

void setScripted(bool on)
{
    state().scripted = on;
}

void pushScript(Script script)
{
    state().answers.push_back(std::move(script));
}

void pushAnswer(QMessageBox::StandardButton answer)
{
    state().answers.push_back(answer);
}

int pendingAnswers()
{
    return int(state().answers.size());
}

QStringList shownTexts()
{
    return state().shown;
}

int unanswered()
{
    return state().unanswered;
}

void reset()
{
    State &s = state();
    s.dropped += int(s.answers.size());
    s.answers.clear();
    s.shown.clear();
    s.unanswered = 0;
}

int takeDroppedAnswers()
{
    State &s = state();
    const int dropped = s.dropped;
    s.dropped = 0;
    return dropped;
}

} // namespace DialogHook
