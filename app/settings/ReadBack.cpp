// The read-back of an installed queue's PPD or an imported settings file
// into the settings record, the current model and the size list.
#include "PPDText.h"
#include "SettingsPPD.h"
#include "SettingsPrivate.h"

#include "HelperMod.h"
#include "LabelSize.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "ShellQuote.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace UtilityMod {

namespace {

const QChar CR(13);

// The rest of the line after position from (up to the next CR or the end).
QString restOfLine(const QString &text, int from)
{
    const int end = text.indexOf(CR, from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

// Positions just after each tag that opens a line (after blanks, or after a
// PPD comment mark "*%"). A tag inside a value cannot count: the writer puts
// every record at a line start and encodes the line ends inside values.
QList<int> tagsAtLineStart(const QString &text, const QString &tag)
{
    QList<int> found;
    const QRegularExpression re(QStringLiteral("(?:^|\\r)[ \\t]*(?:\\*%)?") + QRegularExpression::escape(tag),
                                QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext())
        found << it.next().capturedEnd(0);
    return found;
}

// "<3A>" codes of a PPD translation back to their characters.
QString decodeTranslation(const QString &text)
{
    static const QRegularExpression code(QStringLiteral("<([0-9A-Fa-f]{2})>"));
    QString out = text;
    QRegularExpressionMatch m;
    int from = 0;
    while ((m = code.match(out, from)).hasMatch()) {
        const QChar c(m.captured(1).toUShort(nullptr, 16));
        out.replace(m.capturedStart(0), m.capturedLength(0), c);
        from = m.capturedStart(0) + 1;
    }
    return out;
}

// A millimetre value whose floored hundredths are n, and, when a target is
// given, whose points round to that target: so the size writes the same
// *PageSet record and the same keyword again, however often it travels.
double stableMM(qint64 n, qint64 targetPoints, bool haveTarget)
{
    auto floors = [n](double mm) { return qint64(std::floor(100.0 * mm)) == n; };
    auto points = [](double mm) { return HelperMod::InchesToPx(HelperMod::mmToInches(mm)); };
    double mm = double(n) / 100.0;
    // For the sizes a PPD may hold the next double up floors right within
    // a step or two; the bound keeps a value past double's precision from
    // stepping forever.
    for (int step = 0; step < 64 && !floors(mm); ++step)
        mm = std::nextafter(mm, mm + 1);
    if (!haveTarget || points(mm) == targetPoints)
        return mm;
    // The interval of this keyword's points, intersected with that of the hundredths.
    const double lo = std::max(double(n) / 100.0, (double(targetPoints) - 0.5) * 25.4 / 72.0);
    const double hi = std::min(double(n + 1) / 100.0, (double(targetPoints) + 0.5) * 25.4 / 72.0);
    if (lo < hi) {
        const double mid = (lo + hi) / 2;
        if (floors(mid) && points(mid) == targetPoints)
            return mid;
    }
    return mm;
}

// The keywords of the *PageSize entries of a PPD, in order, without the
// extraction entries: the writer writes them in the order of the size list.
QStringList pageSizeKeywords(const QString &text)
{
    QStringList keywords;
    static const QRegularExpression entry(QStringLiteral("\\r\\*PageSize ([^/:\\r]+)"), QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator it = entry.globalMatch(text);
    while (it.hasNext()) {
        const QString k = it.next().captured(1);
        if (!k.contains(QLatin1String("Extrac"), Qt::CaseInsensitive))
            keywords << k;
    }
    return keywords;
}

// Where a value from an imported file is refused, the reason.
QString refusal(const QString &key, const QString &value)
{
    if (!isKnownKey(key) || key.compare(Keys::PPDLoc.name(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("\"%1\" is not a printer setting").arg(key);
    if (ShellQuote::hasControlCharacters(value))
        return QStringLiteral("the value of \"%1\" holds control characters").arg(key);
    if (key.compare(Keys::Name.name(), Qt::CaseInsensitive) == 0) {
        const PPDFileName name = ppdFileName(value);
        if (!name.error.isEmpty() && !value.isEmpty())
            return name.error;
    }
    // A value the PPD cannot carry, or one its option cannot offer, would
    // only fail later, when the printer's PPD is written.
    if (const QString problem = recordValueProblem(key, value); !problem.isEmpty())
        return problem;
    return optionValueProblem(key, value);
}

// The continuous flag of a size record: 0, 1 or 2; anything else is no flag.
std::optional<qint64> continuousFlag(const QString &text)
{
    const double value = leadingNumber(text);
    if (!(value >= 0 && value < 3))
        return std::nullopt;
    return HelperMod::wholeNumber(value);
}

// Where a size read back cannot be written into a PPD again, the reason.
QString sizeRefusal(const LabelSize &size)
{
    const QString problem = sizeProblem(size);
    return problem.isEmpty() ? QString() : problem + QStringLiteral(" It was not taken.");
}

// A side, in millimetres, that a label size may have: no longer than the
// longest label. Sides of 0 or less are refused with the size's other checks.
bool withinLimit(double mm)
{
    return std::fabs(mm) <= kMaxSideMM;
}

// The default size when the source names none of the sizes read: the first.
// The index of the printer read before never carries over to another list.
int firstOrNone()
{
    return sizes.isEmpty() ? -1 : 0;
}

// Everything a read-back changes, to put back when it is refused.
struct ReadBackState {
    std::shared_ptr<PrinterVars> record;
    PrinterModelRef model;
    QList<LabelSizeRef> sizes;
    int defaultSizeIndex = -1;
};

// What a size reader found: the sizes in order, the index of the default
// among them (-1: none named), and the reasons for sizes it did not take.
struct SizesRead {
    QList<LabelSizeRef> sizes;
    int defaultIndex = -1;
    QStringList refused;
    int tooMany = 0; // a settings file with more size lines than it may bring: their number
};

// The text of the installed queue's PPD, in the character set it declares;
// empty when there is none to read (a message in result when the user must
// hear of it).
QString installedPpdText(const QString &printerName, ReadBackResult &result)
{
    const QString folder = platform::Paths::instance().ppdFolder();
    if (!QFileInfo(folder).isDir())
        return QString();
    const PPDFileName name = ppdFileName(printerName);
    const QString path = folder + name.fileName;
    if (!name.error.isEmpty() || !QFileInfo(path).isFile()) {
        result.message = QStringLiteral("This printer is not compatible with this installer");
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.message = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return QString();
    }
    return decodePPD(file.readAll());
}

// The packed settings lines, in text order, whatever their numbers, into the
// record. From a settings file only the record's known keys with values it
// can carry are taken; the others are listed in refused.
void readPackedSettings(const QString &text, bool fromFile, QStringList &refused)
{
    for (int at : tagsAtLineStart(text, QStringLiteral("*QuasiSet"))) {
        const QString rest = restOfLine(text, at);
        const int open = rest.indexOf(QLatin1Char('"'));
        if (open < 0)
            continue;
        const int close = rest.indexOf(QLatin1Char('"'), open + 1);
        const QString body = close < 0 ? rest.mid(open + 1) : rest.mid(open + 1, close - open - 1);
        for (const QString &piece : body.split(QLatin1Char(';'))) {
            const int eq = piece.indexOf(QLatin1Char('='));
            const QString key = decodeField(eq < 0 ? piece : piece.left(eq));
            const QString value = eq < 0 ? QString() : decodeField(piece.mid(eq + 1));
            // The empty piece after a line's last ";" names no setting; kept,
            // it would be a key that can never be written back.
            if (key.isEmpty())
                continue;
            if (fromFile) {
                const QString why = refusal(key, value);
                if (!why.isEmpty()) {
                    refused << why;
                    qCWarning(lcSettings) << "settings file:" << why;
                    continue;
                }
            }
            // Every key this application writes is in the table; a name it
            // lacks comes from an earlier version and stays as it stands.
            if (const std::optional<Key> known = findKey(key))
                printerVars->setValue(*known, value);
            else
                printerVars->keepStoredPiece(key, value);
        }
    }
}

// Reader 1, a settings file: one size per line after the first empty line,
// name, width and height in inches and the continuous flag joined by "!-!",
// up to the next empty line. The file names no default.
SizesRead readSettingsFileSizes(const QString &text)
{
    SizesRead read;
    const int head = text.indexOf(QString(CR) + CR);
    QString part = head < 0 ? QString() : text.mid(head + 2);
    const int end = part.indexOf(QString(CR) + CR);
    if (end >= 0)
        part = part.left(end);
    const QStringList lines = part.split(CR, Qt::SkipEmptyParts);
    if (lines.size() > kMaxImportedSizes) {
        read.tooMany = int(lines.size());
        return read;
    }
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(QStringLiteral("!-!"));
        // The export writes a decimal point; a comma is taken as one too.
        auto inches = [&f](int i) {
            QString t = f.value(i).trimmed();
            if (!t.contains(QLatin1Char('.')))
                t.replace(QLatin1Char(','), QLatin1Char('.'));
            return leadingNumber(t);
        };
        const std::optional<qint64> continuous = f.size() > 3 ? continuousFlag(f.at(3)) : std::optional<qint64>(0);
        if (!withinLimit(inches(1) * 25.4) || !withinLimit(inches(2) * 25.4) || !continuous) {
            read.refused << QStringLiteral("The size line \"%1\" holds no label size. It was not taken.").arg(line);
            continue;
        }
        const LabelSize size(f.value(0), inches(1), inches(2), *continuous, false);
        if (const QString why = sizeRefusal(size); !why.isEmpty()) {
            read.refused << why;
            continue;
        }
        read.sizes.append(std::make_shared<LabelSize>(size));
    }
    return read;
}

// Reader 2, a PPD's *PageSet records (name = width, height in hundredths of
// a millimetre, continuous flag), held to the keywords of the same PPD's
// *PageSize entries so that each size writes the same keyword again.
SizesRead readPageSetSizes(const QString &text, const QStringList &pageSets, const QString &defaultKeyword)
{
    SizesRead read;
    const QStringList keywords = pageSizeKeywords(text);
    static const QRegularExpression wh(QStringLiteral("^w(-?\\d+)h(-?\\d+)"));
    int index = 0;
    for (const QString &record : pageSets) {
        const int eq = record.indexOf(QLatin1Char('='));
        const QString name = decodeField(eq < 0 ? record : record.left(eq));
        if (name.isEmpty())
            continue;
        const QStringList numbers = (eq < 0 ? QString() : record.mid(eq + 1)).split(QLatin1Char(','));
        const double wHundredths = leadingNumber(numbers.value(0));
        const double hHundredths = leadingNumber(numbers.value(1));
        QRegularExpressionMatch target;
        if (keywords.size() == pageSets.size())
            target = wh.match(keywords.at(index));
        const std::optional<qint64> continuous = continuousFlag(numbers.value(2));
        if (!withinLimit(wHundredths / 100.0) || !withinLimit(hHundredths / 100.0) || !continuous) {
            // No label is that long: a damaged or hand-made record. It
            // still holds its place among the keywords.
            read.refused << QStringLiteral("The size record \"%1\" holds no label size. It was not taken.").arg(record);
            ++index;
            continue;
        }
        const qint64 w = HelperMod::wholeNumber(wHundredths);
        const qint64 h = HelperMod::wholeNumber(hHundredths);
        const bool haveTarget = target.hasMatch();
        auto size = std::make_shared<LabelSize>(name, stableMM(w, haveTarget ? target.captured(1).toLongLong() : 0, haveTarget),
                                                stableMM(h, haveTarget ? target.captured(2).toLongLong() : 0, haveTarget),
                                                *continuous, true);
        if (const QString why = sizeRefusal(*size); !why.isEmpty()) {
            read.refused << why;
            ++index;
            continue;
        }
        if (read.defaultIndex < 0 && size->InternalName().compare(defaultKeyword, Qt::CaseInsensitive) == 0)
            read.defaultIndex = read.sizes.size();
        read.sizes.append(size);
        ++index;
    }
    return read;
}

// Reader 3, a PPD without *PageSet records: its *PageSize entries between
// the *DefaultPageSize line (at sectionStart) and the block's close, sizes
// in points.
SizesRead readPageSizeEntries(const QString &text, int sectionStart, const QString &defaultKeyword)
{
    SizesRead read;
    const int lineEnd = text.indexOf(CR, sectionStart);
    int blockEnd = text.indexOf(QStringLiteral("*CloseUI: *PageSize"), sectionStart, Qt::CaseInsensitive);
    if (blockEnd < 0)
        blockEnd = text.size();
    const QString block = lineEnd < 0 ? QString() : text.mid(lineEnd + 1, blockEnd - lineEnd - 1);
    static const QRegularExpression entryKeyword(QStringLiteral("\\*PageSize ([^/:\\s]+)"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : block.split(CR)) {
        if (!line.contains(QLatin1String("PageSize"), Qt::CaseInsensitive))
            continue;
        const QString keyword = entryKeyword.match(line).captured(1);
        const int slash = line.indexOf(QLatin1Char('/'));
        const int colon = slash < 0 ? -1 : line.indexOf(QLatin1Char(':'), slash);
        const QString name = slash < 0 ? QString() : decodeTranslation(line.mid(slash + 1, colon < 0 ? -1 : colon - slash - 1));
        if (name.isEmpty())
            continue;
        const int open = line.indexOf(QLatin1String("<</PageSize["), 0, Qt::CaseInsensitive);
        const int close = line.indexOf(QLatin1String("]/ImagingBBox"), 0, Qt::CaseInsensitive);
        QStringList numbers;
        if (open >= 0 && close > open)
            numbers = line.mid(open + 12, close - open - 12).split(QLatin1Char(' '));
        const double wPoints = leadingNumber(numbers.value(0));
        const double hPoints = leadingNumber(numbers.value(1));
        // The extraction entries ("Extract From Page", "Choose Label Size
        // Here") are pages to cut a label from, not label sizes.
        if (keyword.compare(QLatin1String("vrnExtrac"), Qt::CaseInsensitive) == 0
            || keyword.compare(QLatin1String("vrncExtrac"), Qt::CaseInsensitive) == 0)
            continue;
        if (!withinLimit(wPoints * 25.4 / 72.0) || !withinLimit(hPoints * 25.4 / 72.0)) {
            read.refused << QStringLiteral("The page size \"%1\" is larger than any label. It was not taken.").arg(name);
            continue;
        }
        const qint64 w = HelperMod::wholeNumber(wPoints);
        const qint64 h = HelperMod::wholeNumber(hPoints);
        const qint64 continuous = line.contains(QLatin1String("vrnCont"), Qt::CaseInsensitive) ? 1 : 0;
        const LabelSize size(name, HelperMod::pxToMM(w), HelperMod::pxToMM(h), continuous, true);
        if (const QString why = sizeRefusal(size); !why.isEmpty()) {
            read.refused << why;
            continue;
        }
        // The default is the entry whose keyword is the default keyword,
        // the whole of it: w288h144 is not w288h1440.
        if (read.defaultIndex < 0 && !keyword.isEmpty() && keyword.compare(defaultKeyword, Qt::CaseInsensitive) == 0)
            read.defaultIndex = read.sizes.size();
        read.sizes.append(std::make_shared<LabelSize>(size));
    }
    return read;
}

} // namespace

ReadBackResult getprinteroptions(const QString &printerName, const QString &content, bool fromFile)
{
    ReadBackResult result;

    // 1. The text.
    QString text = content;
    if (text.isEmpty()) {
        text = installedPpdText(printerName, result);
        if (text.isEmpty())
            return result;
    }
    if (!printerVars)
        SetPrintSetDefaults();
    // A refused read-back changes nothing: the record, model and sizes return.
    const ReadBackState before{std::make_shared<PrinterVars>(*printerVars), model, sizes, defaultSizeIndex};
    auto refuse = [&](const QString &message) {
        *printerVars = *before.record;
        model = before.model;
        sizes = before.sizes;
        defaultSizeIndex = before.defaultSizeIndex;
        result.result = 2;
        result.message = message;
        qCWarning(lcSettings) << "read-back refused:" << message;
        return result;
    };

    // 2. One line end for all sources. CR LF is one line end, not two: read
    // as two, its first empty line would end the head of a settings file at
    // once and take packed lines for sizes.
    text.replace(QStringLiteral("\r\n"), QString(CR));
    text.replace(QLatin1Char('\n'), CR);

    // 3. The *PageSet records.
    QStringList pageSets;
    for (int at : tagsAtLineStart(text, QStringLiteral("*PageSet=")))
        pageSets << restOfLine(text, at);

    // 4. The packed settings.
    readPackedSettings(text, fromFile, result.refused);

    // 5. The model, again; the last of equal names wins.
    const QString modelName = printerVars->textOr(Keys::Model);
    for (const auto &candidate : std::as_const(printerModels)) {
        if (candidate && candidate->Model.compare(modelName, Qt::CaseInsensitive) == 0)
            model = candidate;
    }

    // 6. The size list, from the reader that fits the source.
    SizesRead read;
    if (fromFile) {
        read = readSettingsFileSizes(text);
        // A size the printer cannot print would fail every job that chose
        // it; the file's record says which printer (its head width, or its
        // model's in the catalogue, its language and resolution).
        const PrinterSizeLimits limits = printerSizeLimits(*printerVars);
        for (int i = read.sizes.size() - 1; i >= 0; --i) {
            const QString problem = printerSizeProblem(*read.sizes.at(i), limits);
            if (problem.isEmpty())
                continue;
            read.refused.prepend(problem + QStringLiteral(" It was not taken."));
            read.sizes.removeAt(i);
            if (read.defaultIndex >= i)
                read.defaultIndex = read.defaultIndex == i ? -1 : read.defaultIndex - 1;
        }
    } else {
        // The default keyword, from the *DefaultPageSize line.
        QString defaultKeyword;
        int sectionStart = -1;
        const QList<int> at = tagsAtLineStart(text, QStringLiteral("*DefaultPageSize"));
        if (!at.isEmpty()) {
            const QString rest = restOfLine(text, at.first());
            const int colon = rest.indexOf(QStringLiteral(": "));
            defaultKeyword = (colon < 0 ? QString() : rest.mid(colon + 2)).trimmed();
            sectionStart = at.first();
        }
        if (!pageSets.isEmpty())
            read = readPageSetSizes(text, pageSets, defaultKeyword);
        else if (sectionStart >= 0)
            read = readPageSizeEntries(text, sectionStart, defaultKeyword);
    }
    for (const QString &reason : std::as_const(read.refused)) {
        result.refused << reason;
        qCWarning(lcSettings) << "size not taken:" << reason;
    }
    sizes = read.sizes;
    // The default named by the source, or the first size: the index of the
    // printer read before never carries over to another list.
    defaultSizeIndex = read.defaultIndex >= 0 ? read.defaultIndex : firstOrNone();

    if (fromFile) {
        if (read.tooMany > 0)
            return refuse(QStringLiteral("The settings file holds %1 label sizes; a printer takes at most %2, so it was "
                                         "not imported.")
                              .arg(read.tooMany)
                              .arg(kMaxImportedSizes));
        if (sizes.isEmpty())
            return refuse(QStringLiteral("The settings file holds no label size that can be used, so it was not imported."));
        result.result = 0;
        return result;
    }
    // A printer needs a label size, unless it cuts its labels from pages.
    if (sizes.isEmpty() && !(printerVars->hasKey(Keys::extrac) && printerVars->boolean(Keys::extrac)))
        return refuse(QStringLiteral("The printer description of \"%1\" holds no label size that can be used.")
                          .arg(printerName.isEmpty() ? printerVars->textOr(Keys::Name) : printerName));
    result.result = 0;
    return result;
}

} // namespace UtilityMod
