#pragma once

#include "ModelPopup.h"

#include <QComboBox>
#include <QPointer>


// A QComboBox seen as the catalogue's popup menu. A combo box selects its
// first row by itself, and signals it, as soon as a row is added; here rows
// are added without either, and the one place that selects — SetListIndex —
// is where the box's currentIndexChanged fires. A popup just filled thus has
// no row selected until its owner selects one.
class ComboBoxPopup : public UtilityMod::PopupMenu {
public:
    explicit ComboBoxPopup(QComboBox *box);

    void DeleteAllRows() override;
    void AddRow(const QString &text, const QVariant &tag) override;
    int ListCount() const override;
    int ListIndex() const override;
    bool SetListIndex(int index) override;
    QVariant RowTag(int index) const override;

    QComboBox *box() const { return m_box; }

private:
    QPointer<QComboBox> m_box;
};

// Fills a model popup that is a combo box (see UtilityMod::LoadModels); a
// failed build shows its message through the dialog hook.
void LoadModels(const UtilityMod::DiscoveredModel *printer, QComboBox *popup);
