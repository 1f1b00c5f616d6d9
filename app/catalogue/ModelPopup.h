#pragma once

#include "PrinterModel.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace UtilityMod {

// A popup menu as the catalogue fills it: rows with a text and a tag, and a
// selection. Selecting from code is where the popup's change event fires,
// once per selection that changes the row; adding rows never selects one.
class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    virtual void DeleteAllRows() = 0;
    virtual void AddRow(const QString &text, const QVariant &tag) = 0;
    virtual int ListCount() const = 0;
    // -1 when no row is selected.
    virtual int ListIndex() const = 0;
    // Selects a row. Returns false, changing nothing, for a row the popup
    // does not have.
    virtual bool SetListIndex(int index) = 0;
    virtual QVariant RowTag(int index) const = 0;
};

// What the popup reads of a discovered printer: the model text discovery
// reported and the command language it inferred (both may be empty).
struct DiscoveredModel {
    QString Model;
    QString language;
};

// The match text of a discovered model in an edition: lower case, then
// normalised for editions 1 and 7.
QString modelMatchText(const QString &printerModel, int edition);

// The row to preselect for a discovered printer (nullptr: none) among the
// catalogue's model names and languages, in edition `edition`. The result
// is the row the popup ends on; it may lie beyond the last row (edition 1
// asks for row 13 whatever the length), and the caller then keeps
// fallbackRow, the row chosen before that request.
struct Preselection {
    int row = 0;
    int fallbackRow = 0;
};
Preselection preselectModelRow(const QList<PrinterModelRef> &models, const DiscoveredModel *printer, int edition);

// Fills the popup with the make's catalogue, rebuilt from the model database
// (printerModels is renewed), one row per model with the model as the row's
// tag, and preselects the row of the discovered printer's model. showMessage
// shows the text of a failed build ("Could Not Open Database"). A faulty
// database leaves the popup empty.
void LoadModels(const DiscoveredModel *printer, PopupMenu &popup,
                const std::function<void(const QString &)> &showMessage);

} // namespace UtilityMod
