/*
 * Turns a fixed table of document types into one shared list of FileType records on first use.
 * Each accessor runs _Initialize() before it reads the list, so callers need no set-up call of
 * their own. The dialog filter and the name check both work from the extensions string through
 * suffixes().
 */
#include "FileTypes.h"

namespace FileTypes {

namespace {
struct Row {
    const char *name, *extensions, *macType, *macCreator, *mimeType;
    bool imported;
    const char *conformsTo, *identifier;
};

// The types as the bundle declares them. Printer Prefs files are plain text
// that the Maintenance tab exports; the three cases of the extension are the
// ones older exports were written with.
constexpr Row kTypes[] = {
    {"Printer Prefs", ".PPrf;.pprf;.PPRF", "TEXT", "????", "", false, "public.data, public.content",
     "com.varnholt-group.pprf"},
    {"application/pdf", ".pdf", "PDF ", "prvw", "", true, "public.data, public.composite-content", "com.adobe.pdf"},
};

QList<FileType> &types()
{
    static QList<FileType> list;
    return list;
}
} // namespace

QStringList FileType::suffixes() const
{
    QStringList out;
    // Empty parts are dropped, so a stray ";" adds no suffix, and an entry without a point is kept
    // whole.
    for (const QString &extension : extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << extension.mid(extension.startsWith(QLatin1Char('.')) ? 1 : 0);
    return out;
}

QString FileType::filter() const
{
    QStringList patterns;
    for (const QString &suffix : suffixes())
        patterns << QStringLiteral("*.") + suffix;
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool FileType::matches(const QString &fileName) const
{
    // The point is part of the comparison: "a.pdf" matches the PDF record, "apdf" and "a.PDF" do
    // not.
    for (const QString &suffix : suffixes())
        if (fileName.endsWith(QLatin1Char('.') + suffix, Qt::CaseSensitive))
            return true;
    return false;
}

void _Initialize()
{
    // Without this check each accessor call would append the rows again.
    if (!types().isEmpty())
        return;
    for (const Row &row : kTypes) {
        FileType type;
        type.name = QString::fromUtf8(row.name);
        type.extensions = QString::fromUtf8(row.extensions);
        type.macType = QString::fromUtf8(row.macType);
        type.macCreator = QString::fromUtf8(row.macCreator);
        type.mimeType = QString::fromUtf8(row.mimeType);
        type.imported = row.imported;
        type.conformsTo = QString::fromUtf8(row.conformsTo);
        type.identifier = QString::fromUtf8(row.identifier);
        types().append(type);
    }
}

const FileType &PrinterPrefs()
{
    _Initialize();
    // Tied to the row order of kTypes, as is Pdf() with index 1: new rows belong after these two.
    return types().at(0);
}

const FileType &Pdf()
{
    _Initialize();
    return types().at(1);
}

const QList<FileType> &all()
{
    _Initialize();
    return types();
}

} // namespace FileTypes
