/*
 * Lets the catalogue's popup logic drive a Qt combo box through a short-lived adapter; rows, tags
 * and selection live in the box itself, so they outlast the adapter.
 */
#include "ComboBoxPopup.h"

#include "DialogHook.h"

#include <QComboBox>
#include <QSignalBlocker>

ComboBoxPopup::ComboBoxPopup(QComboBox *box) : m_box(box) {}

void ComboBoxPopup::DeleteAllRows()
{
    // Without the blocker, clearing a box with a selected row would signal a change to index -1.
    const QSignalBlocker blocker(m_box);
    m_box->clear();
}

void ComboBoxPopup::AddRow(const QString &text, const QVariant &tag)
{
    const QSignalBlocker blocker(m_box);
    // This is -1 for an empty box; addItem then moves it to 0, and the restore below runs while
    // signals are still blocked.
    const int selected = m_box->currentIndex();
    m_box->addItem(text, tag);
    // Undo the combo box's own selection of a first row.
    if (m_box->currentIndex() != selected)
        m_box->setCurrentIndex(selected);
}

int ComboBoxPopup::ListCount() const
{
    return m_box->count();
}

int ComboBoxPopup::ListIndex() const
{
    return m_box->currentIndex();
}

bool ComboBoxPopup::SetListIndex(int index)
{
    if (index < 0 || index >= m_box->count())
        return false;
    m_box->setCurrentIndex(index);
    return true;
}

QVariant ComboBoxPopup::RowTag(int index) const
{
    return m_box->itemData(index);
}

void LoadModels(const UtilityMod::DiscoveredModel *printer, QComboBox *popup)
{
    ComboBoxPopup menu(popup);
    UtilityMod::LoadModels(printer, menu, [](const QString &text) { DialogHook::msgBox(text); });
}
