#include "PrinterModel.h"

#include <QSqlField>
#include <QSqlRecord>

namespace UtilityMod {

QList<PrinterModelRef> printerModels;
bool printerModelsLoaded = false;
PrinterModelRef model;
// The value before the edition is first selected; start-up selects it before
// anything reads the name, and the selection always sets it.
QString rasterName = QStringLiteral("rastertovarnholtP"); // an installed filter before any edition is applied

int ModelOptions::indexOf(const QString &key) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void ModelOptions::insert(const QString &key, const QString &value)
{
    const int i = indexOf(key);
    if (i < 0)
        m_entries.append({key, value});
    else
        m_entries[i].second = value;
}

bool ModelOptions::contains(const QString &key) const
{
    return indexOf(key) >= 0;
}

QString ModelOptions::value(const QString &key) const
{
    const int i = indexOf(key);
    return i < 0 ? QString() : m_entries.at(i).second;
}

QStringList ModelOptions::keys() const
{
    QStringList out;
    for (const auto &entry : m_entries)
        out << entry.first;
    return out;
}

QString modelLanguage(const QString &modelName, const QString &defLanguage)
{
    static const QString separator = QStringLiteral(" - ");
    if (modelName.contains(separator))
        return modelName.split(separator).value(1).toLower();
    return defLanguage.toLower();
}

PrinterModelRef modelFromRow(const QSqlRecord &row, bool withLanguage)
{
    // Every value is text to the catalogue; a NULL column reads as empty text.
    auto text = [&row](const char *column) { return row.value(QLatin1String(column)).toString(); };

    auto record = std::make_shared<PrinterModel>(text("model"));
    if (withLanguage)
        record->language = modelLanguage(record->Model, text("defLanguage"));
    const QString notes = text("notes");
    if (!notes.isEmpty())
        record->Notes = notes;
    const QString selectNotes = text("selectnotes");
    if (!selectNotes.isEmpty())
        record->SelectNotes = selectNotes;
    // Pieces are kept as they stand, empty ones included: the install step
    // tries them in this order.
    const QString tryLanguages = text("trylang");
    if (!tryLanguages.isEmpty())
        record->TryLanguages = tryLanguages.split(QLatin1Char('/'));
    for (int i = 0; i < row.count(); ++i)
        record->options.insert(row.fieldName(i), row.isNull(i) ? QString() : row.value(i).toString());
    return record;
}

} // namespace UtilityMod
