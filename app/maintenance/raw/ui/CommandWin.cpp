/*
 * Builds the raw command text from typing and from characters entered by code, and hands it to the
 * print queue as bytes. The editor holds a displayable form of the text: visible() turns control
 * characters into signs on the way in, and commandText() turns them back when the send reads the
 * text. The Hex and Decimal buttons each ask for a value in a modal entry window, have it parsed
 * and append the result at the end. The send joins the text with the line end chosen in the popup
 * and takes the queue from the main window at that moment.
 */
#include "CommandWin.h"

#include "CommandText.h"
#include "Controls.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "FormPlace.h"
#include "RawCommands.h"
#include "SmallWindows.h"
#include "Window1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

using namespace Maintenance;

// A QPointer falls back to null when the window is destroyed, for instance along with its parent,
// so instance() then makes a new one instead of returning a dangling pointer.
QPointer<CommandWin> CommandWin::s_instance;

namespace {

// Control characters are shown as their signs of the Control Pictures block
// so that an entered LF or NUL is visible and stays apart from a typed break.
constexpr char16_t kPictureBase = 0x2400;
// DEL (0x7F) lies outside the run 0x00 to 0x1F, so adding it to the base would not give its sign;
// it needs a constant of its own.
constexpr char16_t kDeletePicture = 0x2421;

// commandText() reverses this mapping, so the two must change together. An entered LF (0x0A)
// becomes U+240A, while a CR becomes a real line break, which is read back as CR.
QString visible(const QString &characters)
{
    QString out;
    for (const QChar c : characters) {
        if (c == QLatin1Char('\r'))
            out += QLatin1Char('\n'); // a CR is a line break, typed or entered
        else if (c.unicode() < 0x20)
            out += QChar(char16_t(kPictureBase + c.unicode()));
        else if (c.unicode() == 0x7F)
            out += QChar(kDeletePicture);
        else
            out += c;
    }
    return out;
}

} // namespace

AddCharWin::AddCharWin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AddCharWin"));
    setWindowTitle(QStringLiteral("Ascii Value"));
    resize(348, 60);
    Label1 = new QLabel(QStringLiteral("ASCII Value:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(10, 20, 100, 20);
    valueTxt = new QLineEdit(this);
    place(valueTxt, "valueTxt", {118, 19, 130, 22});
    doneBtn = new QPushButton(QStringLiteral("Ok"), this);
    place(doneBtn, "doneBtn", {258, 20, 80, 20});
    // Return in the field takes the value, as the window's one button does.
    doneBtn->setAutoDefault(false);
    doneBtn->setDefault(true);
    connect(doneBtn, &QPushButton::clicked, this, &AddCharWin::doneBtn_Action);
}

void AddCharWin::doneBtn_Action()
{
    Value = valueTxt->text();
    accept();
}

CommandWin *CommandWin::instance()
{
    if (!s_instance)
        s_instance = new CommandWin();
    return s_instance;
}

// The parent is settled at the first use: a main window made later does not become the owner of
// this one.
CommandWin::CommandWin()
    : QDialog(Window1::hasInstance() ? Window1::instance() : nullptr)
{
    setObjectName(QStringLiteral("CommandWin"));
    setWindowTitle(QStringLiteral("Send Raw Commands"));
    setFixedSize(600, 400);

    endLbl = new QLabel(QStringLiteral("Line End:"), this);
    endLbl->setObjectName(QStringLiteral("endLbl"));
    endLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    endLbl->setGeometry(10, 14, 80, 20);
    lineEndPop = new PopupMenu(this);
    place(lineEndPop, "lineEndPop", {96, 13, 140, 22});
    lineEndPop->AddRows(lineEndNames());
    lineEndPop->setListIndex(0);

    insertLbl = new QLabel(QStringLiteral("Insert Character:"), this);
    insertLbl->setObjectName(QStringLiteral("insertLbl"));
    insertLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    insertLbl->setGeometry(250, 14, 140, 20);
    hexBtn = new QPushButton(QStringLiteral("Hex"), this);
    place(hexBtn, "hexBtn", {396, 14, 80, 20});
    hexBtn->setAutoDefault(false);
    decBtn = new QPushButton(QStringLiteral("Decimal"), this);
    place(decBtn, "decBtn", {486, 14, 90, 20});
    decBtn->setAutoDefault(false);

    commandTxt = new QPlainTextEdit(this);
    place(commandTxt, "commandTxt", {12, 46, 577, 315});
    // Tab moves the focus, so a tab character is not typed here; entered as decimal 9 it appears
    // as U+2409 and is sent as 0x09.
    commandTxt->setTabChangesFocus(true);
    commandTxt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    sendBtn = new QPushButton(QStringLiteral("Send Command"), this);
    place(sendBtn, "sendBtn", {470, 368, 120, 22});
    sendBtn->setAutoDefault(false);

    // Nothing typed, nothing to send: an empty command would still make a
    // job of a bare line end.
    sendBtn->setEnabled(false);
    connect(commandTxt, &QPlainTextEdit::textChanged, this,
            [this] { sendBtn->setEnabled(!commandTxt->document()->isEmpty()); });

    connect(hexBtn, &QPushButton::clicked, this, &CommandWin::hexBtn_Action);
    connect(decBtn, &QPushButton::clicked, this, &CommandWin::decBtn_Action);
    connect(sendBtn, &QPushButton::clicked, this, &CommandWin::sendBtn_Action);
}

// For example "A", a typed break and U+2402 come back as "A", CR and 0x02. A picture sign pasted
// into the editor is converted in the same way, since nothing tells it apart from an entered one.
QString CommandWin::commandText() const
{
    QString out;
    for (const QChar c : commandTxt->toPlainText()) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == 0x2029)
            out += QLatin1Char('\r');
        else if (u >= kPictureBase && u < kPictureBase + 0x20)
            out += QChar(char16_t(u - kPictureBase));
        else if (u == kDeletePicture)
            out += QChar(char16_t(0x7F));
        else
            out += c;
    }
    return out;
}

void CommandWin::appendCharacters(const QString &characters)
{
    if (characters.isEmpty())
        return;
    // This separate cursor leaves the editor's own selection alone, so the insertion does not
    // replace text the user has marked.
    QTextCursor cursor(commandTxt->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(visible(characters));
}

QString CommandWin::askValue()
{
    AddCharWin entry(this);
    DialogHook::exec(&entry);
    return entry.Value;
}

void CommandWin::hexBtn_Action()
{
    const QString value = askValue();
    const std::optional<QString> characters = hexEntry(value);
    // No value means the text could not be read as a code; a value that is an empty string passes
    // this test and adds nothing in appendCharacters().
    if (!characters) {
        DialogHook::message(this, QMessageBox::Warning,
                            QStringLiteral("\"%1\" is not a hexadecimal code: give pairs of the digits 0-9 and A-F.").arg(value));
        return;
    }
    appendCharacters(*characters);
}

void CommandWin::decBtn_Action()
{
    const QString value = askValue();
    const std::optional<QString> character = decimalEntry(value);
    if (!character) {
        // A closed entry window or an empty field adds nothing; only text
        // that is no code at all earns a word.
        if (!value.trimmed().isEmpty())
            DialogHook::message(this, QMessageBox::Warning,
                                QStringLiteral("\"%1\" is not a character code: give a number from 0 to 255.").arg(value));
        return;
    }
    appendCharacters(*character);
}

// The blank check reads the editor's text, where an entered control character is still a visible
// sign, while the bytes are made from commandText(), where it is the character itself.
void CommandWin::sendBtn_Action()
{
    if (commandText().isEmpty())
        return;
    // Blanks alone make a job of white space: refused where they were typed.
    if (blankCommand(commandTxt->toPlainText())) {
        DialogHook::message(this, QMessageBox::Warning, blankCommandMessage());
        commandTxt->setFocus();
        return;
    }
    auto *busy = new loadingWin(this);
    busy->ShowBusyWithin(this);
    // The popup's rows were filled from lineEndNames(), so the row index passed here counts in
    // that list's order.
    const QByteArray bytes = commandBytes(commandText(), lineEndPop->ListIndex());
    const QString queue = Window1::hasInstance() ? Window1::instance()->gport : QString();
    // The bytes carry their own line ends; the job adds none.
    const RawJobOutcome job = rawBytesJob(queue, QStringLiteral("reset.txt"), bytes, QStringLiteral("Raw Command"), 100);
    // The busy window goes before the outcome is examined, so that it does not stay up behind a
    // failure message waiting for its answer.
    busy->HideBusy();
    busy->Close();
    if (!job.sent)
        DialogHook::message(this, QMessageBox::Warning, job.message);
}

#include "moc_CommandWin.cpp"
