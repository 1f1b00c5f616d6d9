#include "PrinterPrefs.h"

#include "Editions.h"
#include "LabelSize.h"
#include "PrinterModel.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

using UtilityMod::Keys;

namespace Maintenance {

namespace {
const QString kSizeSeparator = QStringLiteral("!-!");
// Port of the Relayon sharing service that a shared printer's URI names.
constexpr int kRelayonPort = 6632;

// Inches as the file holds them: a full stop whatever the locale (QString's
// number formatting never uses the locale), in the fewest digits that read
// back to the same value: a size read from a PPD holds millimetres that
// fewer digits would move to the next hundredth down at each import.
QString inchesText(double inches)
{
    return QString::number(inches, 'g', QLocale::FloatingPointShortest);
}

QStringList suiteSchemes()
{
    QStringList schemes{QStringLiteral("vusb"), QStringLiteral("vusbu"), QStringLiteral("vusbo"), QStringLiteral("vdri")};
    for (int code = 1; code <= 24; ++code) {
        const UtilityMod::Edition *edition = UtilityMod::editionFor(code);
        if (edition && edition->discoveryScheme && !schemes.contains(QLatin1String(edition->discoveryScheme)))
            schemes << QString::fromLatin1(edition->discoveryScheme);
    }
    return schemes;
}

// Everything an import changes, to put back when the file is refused.
struct Snapshot {
    UtilityMod::PrinterVars record;
    UtilityMod::PrinterModelRef model;
    QList<UtilityMod::LabelSizeRef> sizes;
    int defaultSizeIndex;

    static Snapshot take()
    {
        return {*UtilityMod::printerVars, UtilityMod::model, UtilityMod::sizes, UtilityMod::defaultSizeIndex};
    }
    void restore() const
    {
        *UtilityMod::printerVars = record;
        UtilityMod::model = model;
        UtilityMod::sizes = sizes;
        UtilityMod::defaultSizeIndex = defaultSizeIndex;
    }
};
} // namespace

QString prefsFileText()
{
    const QString eol = UtilityMod::eol;
    QString text = UtilityMod::MakeQuasiSets() + eol + eol;
    for (const UtilityMod::LabelSizeRef &size : std::as_const(UtilityMod::sizes)) {
        if (!size)
            continue;
        text += size->Name + kSizeSeparator + inchesText(size->WidthInches()) + kSizeSeparator
                + inchesText(size->HeightInches()) + kSizeSeparator + QString::number(size->continuous) + eol;
    }
    return text;
}

bool hasPrefsExtension(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pprf"), Qt::CaseInsensitive) == 0;
}

QString backendProblem(const QString &backend)
{
    if (backend.isEmpty() || backend == QLatin1String("port"))
        return QString();
    // The words the record's defaults and the wizard's rows start with
    // before a printer is chosen: a backend by its name alone.
    if (suiteSchemes().contains(backend, Qt::CaseInsensitive) || backend == QLatin1String("zcp"))
        return QString();
    const QString refused = QStringLiteral("The printer's connection \"%1\" is not one this installer makes.").arg(backend);
    for (const QChar c : backend) {
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('"') || c == QLatin1Char('\'')
            || c == QLatin1Char('\\') || c == QLatin1Char('`'))
            return refused;
    }
    const int colon = backend.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return refused;
    const QString scheme = backend.left(colon);
    if (suiteSchemes().contains(scheme, Qt::CaseInsensitive))
        return QString();
    const QUrl url(backend, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return refused;
    if (scheme.compare(QLatin1String("usb"), Qt::CaseInsensitive) == 0)
        return QString();
    if (scheme.compare(QLatin1String("socket"), Qt::CaseInsensitive) == 0 && url.port() == kRelayonPort)
        return QString();
    return refused;
}

ImportResult applyPrefsFile(const QString &text)
{
    ImportResult result;
    if (!UtilityMod::printerVars)
        UtilityMod::SetPrintSetDefaults();
    const Snapshot before = Snapshot::take();
    auto refuse = [&](const QString &message) {
        before.restore();
        result.message = message;
        return result;
    };

    // Every export carries the PPD path of the queue it came from; it names
    // nothing on this machine and is never taken, so it does not make the
    // file a bad one.
    static const QRegularExpression ppdLocation(QStringLiteral("([\";])PPDLoc=[^;\"\r\n]*;"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString settings = text;
    settings.replace(ppdLocation, QStringLiteral("\\1"));
    const UtilityMod::ReadBackResult read = UtilityMod::getprinteroptions(QString(), settings, true);
    result.reasons = read.refused;
    if (read.result != 0)
        return refuse(read.message.isEmpty() ? QStringLiteral("The file holds no printer settings.") : read.message);
    if (!read.refused.isEmpty())
        return refuse(QStringLiteral("The settings file cannot be imported: %1 of its values cannot be used.")
                          .arg(read.refused.size()));
    const QString backend = UtilityMod::printerVars->textOr(Keys::Backend);
    if (const QString problem = backendProblem(backend); !problem.isEmpty()) {
        result.reasons << problem;
        return refuse(QStringLiteral("The settings file cannot be imported: %1").arg(problem));
    }
    // The file names no default size; an index kept from the printer read
    // before could point past the imported list.
    UtilityMod::defaultSizeIndex = UtilityMod::sizes.isEmpty() ? -1 : 0;
    result.applied = true;
    return result;
}

} // namespace Maintenance
