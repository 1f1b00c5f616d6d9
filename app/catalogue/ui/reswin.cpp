/*
 * Fills a popup with the resolutions parsed from the given list and writes the selected one
 * through the caller's writer whenever the selection changes. The button stores nothing: it only
 * refuses an empty selection or closes the sheet. The caller therefore gets its result through the
 * writer, not from a return value.
 */
#include "reswin.h"

#include "DialogHook.h"

#include <QComboBox>
#include <QPushButton>

namespace {
QString resolutionExplanation()
{
    return QStringLiteral(
        "This model printer comes in different resolutions. \n\n"
        "Please check the resolution of your model, (It should be on the serial number plate of the printer). \n\n"
        "Then choose that resolution from the popup below and click \"OK\"\n\n"
        "If your labels print at the wrong scale (too small or too big) please reinstall and choose another resolution.");
}
} // namespace

reswin::reswin(const QString &dpiOpts, UtilityMod::RecordWriter write, QWidget *parent)
    : ChooserSheet(parent, QStringLiteral("Select Printer Resolution"), resolutionExplanation(),
                   {QRect(17, 45, 630, 113), QRect(203, 180, 262, 20), QRect(552, 210, 69, 20)}),
      m_write(std::move(write))
{
    setObjectName(QStringLiteral("reswin"));
    for (const QString &row : UtilityMod::resolutionRows(dpiOpts))
        popup().AddRow(row, QVariant());
    // Connected after the rows are added, so filling the popup writes nothing, and before row 0 is
    // selected, so that change can reach the writer.
    connect(PopupMenu1(), &QComboBox::currentIndexChanged, this, &reswin::PopupMenu1_Change);
    connect(PushButton1(), &QPushButton::clicked, this, &reswin::PushButton1_Action);
    // Selecting row 0 stores its value at once: the keys hold a single
    // resolution before the user touches anything.
    popup().SetListIndex(0);
}

void reswin::choose(QWidget *parent, const QString &dpiOpts, UtilityMod::RecordWriter write)
{
    reswin window(dpiOpts, std::move(write), parent);
    DialogHook::exec(&window);
}

void reswin::PopupMenu1_Change()
{
    const QString value = UtilityMod::resolutionForRow(PopupMenu1()->currentText());
    // Both keys get the same value, so the full list of options survives only in the popup's rows.
    m_write(UtilityMod::Keys::DPI, value);
    m_write(UtilityMod::Keys::DPIOpts, value);
}

void reswin::PushButton1_Action()
{
    // Covers a list that gave no rows: the sheet stays open.
    if (PopupMenu1()->currentText().isEmpty()) {
        DialogHook::msgBox(QStringLiteral("You must choose a resolution."));
        return;
    }
    accept();
}

#include "moc_reswin.cpp"
