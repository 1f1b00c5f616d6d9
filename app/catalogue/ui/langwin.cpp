/*
 * Asks for the printer's command language and hands the matching code to the caller's writer under
 * the Language key. The choice is written as soon as the sheet is built and again on each row
 * change, so closing it has nothing left to store.
 */
#include "langwin.h"

#include "DialogHook.h"

#include <QComboBox>
#include <QPushButton>

namespace {
QString languageExplanation()
{
    return QStringLiteral(
        "This model printer comes with different languages it can be programmed in.\n\n"
        "You need to choose the correct language from the popup below or the printer will not print your labels.\n\n"
        "If you do not know what language your printer talks please choose the default option, this is the most likely.\n\n"
        "If your printer does not print, then this option is wrong and you should ask who sold you the printer what it is set to.");
}
} // namespace

// The writer must be callable, since the constructor itself already invokes it through Event_Open.
langwin::langwin(UtilityMod::RecordWriter write, QWidget *parent)
    : ChooserSheet(parent, QStringLiteral("Select Printer Language"), languageExplanation(),
                   {QRect(17, 45, 630, 130), QRect(203, 187, 262, 20), QRect(561, 210, 69, 20)}),
      m_write(std::move(write))
{
    setObjectName(QStringLiteral("langwin"));
    for (const QString &row : UtilityMod::languageChooserRows())
        popup().AddRow(row, QVariant());
    // The sheet opens on row 0, whose value the open handler writes; from
    // then on every change of the row rewrites Language.
    popup().SetListIndex(0);
    // Connected only after row 0 is selected, so that selection does not reach the handler and the
    // first value is written once, by Event_Open.
    connect(PopupMenu1(), &QComboBox::currentIndexChanged, this, &langwin::PopupMenu1_Change);
    connect(PushButton1(), &QPushButton::clicked, this, &langwin::PushButton1_Action);
    Event_Open();
}

void langwin::choose(QWidget *parent, UtilityMod::RecordWriter write)
{
    langwin window(std::move(write), parent);
    DialogHook::exec(&window);
}

void langwin::Event_Open()
{
    // Row 0, "Direct Protocol / Fingerprint", matches neither "IPL" nor "ESIM", so the first value
    // written is "FIN".
    m_write(UtilityMod::Keys::Language, UtilityMod::languageCodeForRow(PopupMenu1()->currentText()));
}

void langwin::PopupMenu1_Change()
{
    m_write(UtilityMod::Keys::Language, UtilityMod::languageCodeForRow(PopupMenu1()->currentText()));
}

void langwin::PushButton1_Action()
{
    // Escape also ends here, because the base class's reject() clicks this button.
    accept();
}

#include "moc_langwin.cpp"
