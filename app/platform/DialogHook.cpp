#include "DialogHook.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QTextDocument>
#include <algorithm>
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

// The widest a run without a blank may be drawn in a box: what the box's
// text column keeps of kWidestBox beside the icon and the margins; and a
// quoted value, which shares its line with the words around it.
constexpr int kWidestRun = kWidestBox - 200;
constexpr int kWidestQuoted = 280;
// Room the window manager's frame takes beside a title: the window's icon
// and its three buttons with their margins (openbox, xfwm4 and KWin take
// 90 to 130 pixels at 96 dpi).
constexpr int kTitleFrameRoom = 140;
// Marks a box whose title room was added (a box fitted twice keeps one).
constexpr char kTitleRoomProperty[] = "cardovelTitleRoom";

QString cutToWidth(const QString &value, const QFontMetrics &metrics, int widest)
{
    if (metrics.horizontalAdvance(value) <= widest)
        return value;
    // Word joiners keep the cut value on one line: a line may otherwise
    // break after the "…".
    QString cut = metrics.elidedText(value, Qt::ElideMiddle, widest);
    const qsizetype mark = cut.indexOf(QChar(0x2026));
    if (mark >= 0)
        cut.replace(mark, 1, QStringLiteral("\u2060\u2026\u2060"));
    return cut;
}

// The title as the window manager shows it: an empty one is the
// application's name.
QString shownTitle(const QWidget *box)
{
    return box->windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box->windowTitle();
}
} // namespace

QString boxText(const QString &text, const QFont &font)
{
    if (text.isEmpty() || Qt::mightBeRichText(text))
        return text;
    const QFontMetrics metrics(font);
    // A quoted value (a printer's name, a path) is cut to part of a line, so
    // a message that names it twice stays readable; then every run without
    // a blank that is still wider than a line, which nothing could wrap.
    static const QRegularExpression quoted(QStringLiteral("([\"\\x{201C}])([^\"\\x{201C}\\x{201D}\\n]+)([\"\\x{201D}])"));
    QString out;
    qsizetype at = 0;
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        out += m.captured(1) + cutToWidth(m.captured(2), metrics, kWidestQuoted) + m.captured(3);
        at = m.capturedEnd();
    }
    out += text.mid(at);
    static const QRegularExpression run(QStringLiteral("\\S+"));
    QString result;
    at = 0;
    for (auto it = run.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += out.mid(at, m.capturedStart() - at) + cutToWidth(m.captured(), metrics, kWidestRun);
        at = m.capturedEnd();
    }
    return result + out.mid(at);
}

void fitMessageBox(QMessageBox *box)
{
    if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        box->setText(boxText(box->text(), label->font()));
    else
        box->setText(boxText(box->text(), box->font()));
    if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        box->setInformativeText(boxText(box->informativeText(), label->font()));
    else
        box->setInformativeText(boxText(box->informativeText(), box->font()));

    // The box sizes itself to its texts when it shows, and allows its title
    // only 50 pixels more than the title's text: under a real window
    // manager, whose buttons share the title bar, a short message's title
    // came out cut to its first and last letters. A row of the box's grid
    // as wide as the title needs keeps it whole.
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid || box->property(kTitleRoomProperty).isValid())
        return;
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int room = std::min(kWidestBox, QFontMetrics(titleFont).horizontalAdvance(shownTitle(box)) + kTitleFrameRoom);
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  std::max(1, grid->columnCount()));
    box->setProperty(kTitleRoomProperty, room);
}

QWidget *frontWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QMainWindow") && top->isVisible())
            return top;
    return nullptr;
}

std::unique_ptr<QMessageBox> messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                        const QString &informativeText, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    auto box = std::make_unique<QMessageBox>(icon, QString(), text, buttons, parent ? parent : frontWindow());
    box->setInformativeText(informativeText);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    fitMessageBox(box.get());
    return box;
}

int exec(QDialog *dialog)
{
    State &s = state();
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        fitMessageBox(box);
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
        // A script answers the real box, shown, as a user would: with the
        // keys or buttons its default and escape buttons stand for.
        if (!s.answers.empty() && std::holds_alternative<Script>(s.answers.front())) {
            const auto box = messageBox(parent, icon, text, informativeText, buttons, defaultButton);
            const Script script = std::get<Script>(s.answers.front());
            s.answers.pop_front();
            box->show();
            script(box.get());
            QAbstractButton *clicked = box->clickedButton();
            return clicked ? box->standardButton(clicked) : QMessageBox::NoButton;
        }
        if (s.answers.empty() || !std::holds_alternative<QMessageBox::StandardButton>(s.answers.front())) {
            // A box nobody expected: count it, answer with its default.
            ++s.unanswered;
            return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
        }
        const auto answer = std::get<QMessageBox::StandardButton>(s.answers.front());
        s.answers.pop_front();
        return answer;
    }
    const auto box = messageBox(parent, icon, text, informativeText, buttons, defaultButton);
    return QMessageBox::StandardButton(box->exec());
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
