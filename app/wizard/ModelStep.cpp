#include "ModelStep.h"

#include "PrinterVars.h"
#include "WizardPages.h"

namespace Wizard {

namespace {

bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

struct LanguageRow {
    const char *defLanguage;
    const char *code;
};

// The catalogue's language names and the Language codes the PPD writer and
// the filters know.
constexpr LanguageRow kLanguages[] = {
    {"ZPL", "Z"},       {"ZPL II", "Z"},   {"EPL", "E"},      {"EPL II", "E"},     {"Datamax", "D"},
    {"Godex", "EZ"},    {"LabelPoint", "LP"}, {"Stamps", "ST"}, {"CAB", "CAB"},     {"Brother", "BR"},
    {"BradyL", "BL"},   {"DPC", "DPC"},    {"TPCL", "TPCL"},  {"ZOV", "TPCL"},     {"TSPL", "TSPL"},
    {"TSC", "TSPL"},    {"SPL", "SPL"},    {"IPL", "IPL"},    {"Fingerprint", "FIN"}, {"FIN", "FIN"},
    {"DYMO", "DY"},     {"MPL", "MP"},     {"Monarch", "MP"}, {"SLCS", "SLCS"},
};

// The Brother edition: ZPL models refresh the size lists, Brother models
// get the cutter.
constexpr int kBrotherEdition = 18;

// The keys written only under a condition.
constexpr const char *kConditionalKeys[] = {"cupsModel", "prinGroup", "defCutter", "Backend", "Ribbon"};

int fieldCount(const QString &list)
{
    return list.isEmpty() ? 0 : int(list.split(QLatin1Char(',')).size());
}

} // namespace

QString languageCode(const QString &defLanguage)
{
    for (const LanguageRow &row : kLanguages)
        if (same(defLanguage, row.defLanguage))
            return QLatin1String(row.code);
    return defLanguage;
}

bool isGenericModel(const UtilityMod::PrinterModel &model)
{
    return model.Model.startsWith(QLatin1String("Other "), Qt::CaseInsensitive);
}

int applyModel(UtilityMod::PrinterVars &r, const UtilityMod::PrinterModel &model, const ModelStepContext &context,
               const ModelStepChoosers &choosers)
{
    const UtilityMod::ModelOptions &o = model.options;
    const auto copy = [&](const char *key, const char *column) {
        r.setValue(QLatin1String(key), o.value(QLatin1String(column)));
    };
    const bool generic = isGenericModel(model);

    r.setValue(QStringLiteral("Make"), context.driverType);
    r.setValue(QStringLiteral("Model"), model.Model);
    if (o.contains(QStringLiteral("cupsModel")))
        copy("cupsModel", "cupsModel");
    if (o.contains(QStringLiteral("prinGroup")) && same(o.value(QStringLiteral("prinGroup")), "BMP"))
        copy("prinGroup", "prinGroup");
    copy("DPI", "defResolution");
    copy("DPIOpts", "resolution");
    copy("slowdown", "slowdown");
    copy("bufsize", "bufsize");

    // The resolution: a generic row may be any of the three.
    if (generic) {
        r.setValue(QStringLiteral("DPIOpts"), QStringLiteral("203,300,600"));
        if (choosers.chooseResolution)
            choosers.chooseResolution(r.text(QStringLiteral("DPIOpts")));
    } else if (fieldCount(o.value(QStringLiteral("resolution"))) > 1 && choosers.chooseResolution) {
        choosers.chooseResolution(r.text(QStringLiteral("DPIOpts")));
    }

    const QString defLanguage = o.value(QStringLiteral("defLanguage"));
    r.setValue(QStringLiteral("Language"), languageCode(defLanguage));
    const bool usb = same(r.text(QStringLiteral("Connection")), "USB");
    if ((same(defLanguage, "ZPL") || same(defLanguage, "ZPL II")) && context.edition == kBrotherEdition) {
        if (choosers.refreshSizes)
            choosers.refreshSizes();
    } else if (same(defLanguage, "IPL")) {
        // On USB the printer said which language it speaks in the name it
        // was listed under; elsewhere the user says.
        if (!usb) {
            if (choosers.chooseLanguage)
                choosers.chooseLanguage();
        } else if (context.printerRowText.contains(QLatin1String("IPL"), Qt::CaseInsensitive)) {
            r.setValue(QStringLiteral("Language"), defLanguage);
        } else if (context.printerRowText.contains(QLatin1String("ESim"), Qt::CaseInsensitive)) {
            r.setValue(QStringLiteral("Language"), QStringLiteral("E"));
        } else {
            r.setValue(QStringLiteral("Language"), QStringLiteral("FIN"));
        }
    }
    if (same(r.text(QStringLiteral("Make")), "Varnholt") && !same(model.Model, "Kelvane 5"))
        r.setValue(QStringLiteral("Language"), QStringLiteral("TSPL"));

    const QString type = o.value(QStringLiteral("type"));
    r.setValue(QStringLiteral("Type"), type.contains(QLatin1Char(',')) || generic ? QStringLiteral("TT") : type);

    copy("defSpeed", "defSpeed");
    copy("maxSpeed", "maxSpeed");
    copy("minSpeed", "minSpeed");
    copy("defHeat", "defTemp");
    copy("minHeat", "minTemp");
    copy("maxHeat", "maxTemp");
    copy("defGap", "defGap");
    copy("minGap", "minGap");
    copy("maxGap", "maxGap");
    copy("defBarOff", "defBarOff");
    copy("minBarOff", "minBarOff");
    copy("maxBarOff", "maxBarOff");

    if (context.edition == kBrotherEdition && same(r.text(QStringLiteral("Language")), "BR")) {
        r.setValue(QStringLiteral("cutter"), QStringLiteral("1"));
        r.setValue(QStringLiteral("defCutter"), QStringLiteral("1"));
    } else {
        r.setValue(QStringLiteral("cutter"), QStringLiteral("0"));
    }
    r.setValue(QStringLiteral("peeler"), QStringLiteral("0"));
    r.setValue(QStringLiteral("rewinder"), QStringLiteral("0"));

    copy("defReverse", "defReverse");

    // The system's USB backend, for the models that need it or the printers
    // listed through it; never in place of the local port.
    if (usb) {
        const bool modelAsks = same(o.value(QStringLiteral("backend")).trimmed(), "A")
                               || o.value(QStringLiteral("prinSpec")).startsWith(QLatin1Char('a'), Qt::CaseInsensitive);
        const QString backend = r.text(QStringLiteral("Backend"));
        const bool applies = (modelAsks || backend.contains(QLatin1String("IEEE-1284"), Qt::CaseInsensitive))
                             && !same(backend, "port");
        // A printer the system's backend did not list has no URI there: the
        // backend chosen on the printer page stays, rather than none.
        if (applies && !context.systemBackend.trimmed().isEmpty())
            r.setValue(QStringLiteral("Backend"), context.systemBackend);
    }

    const QString reverse = r.text(QStringLiteral("defReverse"));
    if (reverse == QLatin1String("90") || reverse == QLatin1String("-1") || reverse == QLatin1String("-2"))
        r.setValue(QStringLiteral("defReverse"), QStringLiteral("1"));

    copy("defBlackMark", "defBlackMark");
    copy("minBlackMark", "minBlackMark");
    copy("maxBlackMark", "maxBlackMark");
    copy("rfid", "rfid");
    copy("orient", "printerRot");
    copy("vpPrinterSpec", "prinSpec");
    copy("headwidth", "headwidth");
    copy("startStop", "startstop");

    if (same(r.text(QStringLiteral("Type")), "TT"))
        return kRibbonPage;
    r.setValue(QStringLiteral("Ribbon"), false);
    return kLabelTypePage;
}

ConditionalKeys ConditionalKeys::save(const UtilityMod::PrinterVars &record)
{
    ConditionalKeys saved;
    for (const char *key : kConditionalKeys) {
        const QString name = QLatin1String(key);
        saved.m_values.append({name, record.hasKey(name) ? std::optional<QVariant>(record.value(name)) : std::nullopt});
    }
    return saved;
}

void ConditionalKeys::restore(UtilityMod::PrinterVars &record) const
{
    for (const auto &[key, value] : m_values) {
        if (value)
            record.setValue(key, *value);
        else
            record.remove(key);
    }
}

} // namespace Wizard
