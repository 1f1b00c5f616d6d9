// What the help folder on the maker's web server sends the courier step: the
// courier list and a courier's preset (through the preset transform). The
// first byte chooses the reader, so one corpus serves both.
#include "FuzzSupport.h"

#include "CourierList.h"
#include "FormatText.h"
#include "PrinterVars.h"

namespace {

const QString kFolder = QStringLiteral("https://help.invalid/help/");

void checkList(const QString &text, const QByteArray &input)
{
    const QList<Wizard::CourierRow> rows = Wizard::courierRows(text);
    if (rows.size() < 2 || rows.first().caption != QLatin1String(Wizard::kCourierPrompt)
        || rows.last().caption != QLatin1String(Wizard::kOtherWebsite))
        fuzz::fail("the prompt and the last row are not where they belong", input);
    for (const Wizard::CourierRow &row : rows) {
        Wizard::courierRoute(row.caption, row.tag);
        // The page, preset and picture fields name files of the help folder:
        // each is empty or one plain segment that stays inside it.
        for (const int field : {0, 2, 3}) {
            const QString name = Wizard::tagField(row.tag, field);
            if (name.isEmpty())
                continue;
            if (!Wizard::isPlainSegment(name))
                fuzz::fail("a row names a path, not a file of the help folder", input);
            const QUrl url = Wizard::helpFolderFile(kFolder, name);
            if (!url.isValid() || url.host() != QLatin1String("help.invalid")
                || !url.path(QUrl::FullyEncoded).startsWith(QLatin1String("/help/")))
                fuzz::fail("a row's file leads out of the help folder", input);
        }
    }
}

void checkPreset(const QByteArray &reply, const QByteArray &input)
{
    // The transform with a key: a reply it takes goes back to the same hex.
    const QByteArray key("presetkey0123456789");
    const QByteArray plain = Extraction::presetTransform(reply, key);
    if (!plain.isEmpty() && Extraction::exportTransform(plain, key) != reply.trimmed().toLower())
        fuzz::fail("the preset transform does not undo the export's", input);

    UtilityMod::SetPrintSetDefaults();
    const UtilityMod::PrinterVars before = *UtilityMod::printerVars;
    const QString text = QString::fromLatin1(Extraction::presetTransform(reply, QByteArray()));
    const Extraction::FormatApplyResult applied = Extraction::applyFormatText(text, *UtilityMod::printerVars);
    if (applied.applied + applied.dropped.size() > text.count(QLatin1Char('\n')) + 1)
        fuzz::fail("more lines taken than the preset has", input);
    // A preset sets recipe values only, and none that could end a line of
    // the PPD's packed settings.
    const UtilityMod::PrinterVars &after = *UtilityMod::printerVars;
    QStringList held;
    for (int i = 0; i < before.count(); ++i)
        held << before.key(i);
    for (int i = 0; i < after.count(); ++i) {
        if (!held.contains(after.key(i), Qt::CaseInsensitive) && !UtilityMod::isKnownKey(after.key(i)))
            fuzz::fail("a preset added a setting the record does not know", input);
        const QString value = UtilityMod::PrinterVars::textForm(after.valueAt(i));
        for (const QChar c : value)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
                fuzz::fail("a preset value holds a line end", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    if (data[0] % 2 == 0)
        checkList(QString::fromUtf8(input), input);
    else
        checkPreset(input, input);
    return 0;
}
