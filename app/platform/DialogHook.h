#pragma once

#include <QMessageBox>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

// Every message box and modal dialog of the application goes through here,
// so that tests can answer them: a test switches scripting on, queues one
// answer per expected dialog, and reads back the texts that were shown.
// Nothing ever blocks on a modal while scripting is on.
namespace DialogHook {

// A scripted answer: gets the dialog while it is shown (not modal) and acts
// on it like a user would, typically by clicking one of its buttons or
// pressing a key. A message box answered by a script is the real box.
using Script = std::function<void(QDialog *dialog)>;

// Shows a modal dialog and returns its result (QDialog::exec()).
int exec(QDialog *dialog);

// Shows a message box. Returns the button pressed.
QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                    const QString &informativeText = QString(),
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The window a question belongs over: the modal one in front, the active
// one, or else the application's main window (its one QMainWindow); null
// when none shows. A message box given no parent is centred on it, as the
// window manager would otherwise put it wherever it puts a new window.
QWidget *frontWindow();

// The framework's plain message box ("MsgBox"): one text, an OK button.
void msgBox(const QString &text);

// The box message() shows, fitted as below but not shown.
std::unique_ptr<QMessageBox> messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                        const QString &informativeText = QString(),
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Every message box is fitted before it shows (exec() fits the ones its
// callers build): wide enough for the window manager to show its whole title
// beside its buttons, and at most kWidestBox wide, with a value too long for
// that (a quoted name, a path, a word without blanks) cut in its middle with
// "…". What was asked is still what shownTexts() gives.
constexpr int kWidestBox = 600;
void fitMessageBox(QMessageBox *box);
// The text as a box of this font shows it: values cut as above.
QString boxText(const QString &text, const QFont &font);

// --- for tests ---------------------------------------------------------
void setScripted(bool on);
void pushScript(Script script);
void pushAnswer(QMessageBox::StandardButton answer);
int pendingAnswers();
// Texts of every message box shown while scripting (text, then informative
// text when there is one), and the window titles/classes of modal dialogs.
QStringList shownTexts();
// Dialogs and message boxes that came with no answer queued: a test failure.
int unanswered();
// Forgets the queued answers, the texts shown and the unanswered count.
// Answers it forgets unused are counted for takeDroppedAnswers(): a reset
// in the middle of a test hides no answer that was scripted in vain.
void reset();
// The number of queued answers that reset() dropped unused since the last
// call, and zero again.
int takeDroppedAnswers();

} // namespace DialogHook
