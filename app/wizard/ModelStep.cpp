/*
 * Fills the settings record from a catalogue model and tells which wizard page follows. Most
 * columns are copied as they stand; the resolution, language, type, cutter, backend and reverse
 * settings go through rules, and some of these read back what an earlier line wrote, so the order
 * of the steps matters. The choosers write into the same record while applyModel() runs.
 * ConditionalKeys keeps a snapshot of the keys that applyModel() may leave untouched, so that a
 * repeated run can start from the same state.
 */
#include "ModelStep.h"

#include "PrinterVars.h"
#include "WizardPages.h"

using UtilityMod::Keys;

namespace Wizard {

namespace {

// Several catalogue names may share one code: "ZOV" and "TPCL" both give "TPCL". A name missing
// here reaches the record unchanged through languageCode().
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
constexpr UtilityMod::Key kConditionalKeys[] = {Keys::cupsModel, Keys::prinGroup, Keys::defCutter, Keys::Backend,
                                                Keys::Ribbon};

// Splitting an empty text still yields one piece, so it is counted as 0 here; "203,300" counts as
// 2.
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
    // Writes the key without asking whether the model has the column, so an earlier model's value
    // does not survive. Keys guarded by a condition lack this effect and belong in
    // kConditionalKeys.
    const auto copy = [&](UtilityMod::Key key, const char *column) {
        r.setValue(key, o.value(QLatin1String(column)));
    };
    const bool generic = isGenericModel(model);

    r.setValue(Keys::Make, context.driverType);
    r.setValue(Keys::Model, model.Model);
    // A model without this column leaves the key as it was, which is why restore() has to run
    // before the step is repeated.
    if (o.contains(QStringLiteral("cupsModel")))
        copy(Keys::cupsModel, "cupsModel");
    if (o.contains(QStringLiteral("prinGroup")) && same(o.value(QStringLiteral("prinGroup")), "BMP"))
        copy(Keys::prinGroup, "prinGroup");
    copy(Keys::DPI, "defResolution");
    copy(Keys::DPIOpts, "resolution");
    copy(Keys::slowdown, "slowdown");
    copy(Keys::bufsize, "bufsize");

    // The resolution: a generic row may be any of the three.
    if (generic) {
        // Replaces the list copied from the model just above, so the chooser offers all three.
        r.setValue(Keys::DPIOpts, QStringLiteral("203,300,600"));
        if (choosers.chooseResolution)
            choosers.chooseResolution(r.text(Keys::DPIOpts));
    } else if (fieldCount(o.value(QStringLiteral("resolution"))) > 1 && choosers.chooseResolution) {
        // Asked only when there is a choice: "203,300" opens the chooser, while "203" keeps the
        // defResolution copied above.
        choosers.chooseResolution(r.text(Keys::DPIOpts));
    }

    const QString defLanguage = o.value(QStringLiteral("defLanguage"));
    r.setValue(Keys::Language, languageCode(defLanguage));
    // Connection is read here and not set by this step, so it must be in the record before
    // applyModel() is called.
    const bool usb = same(r.text(Keys::Connection), "USB");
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
            // "IPL" is looked for first, so a row text that holds both words is taken as IPL.
            r.setValue(Keys::Language, defLanguage);
        } else if (context.printerRowText.contains(QLatin1String("ESim"), Qt::CaseInsensitive)) {
            r.setValue(Keys::Language, QStringLiteral("E"));
        } else {
            r.setValue(Keys::Language, QStringLiteral("FIN"));
        }
    }
    // Stands after the language rules because it overrides their result, a choice made in the
    // language window included. Make was set from the context's driverType at the top.
    if (same(r.text(Keys::Make), "Varnholt") && !same(model.Model, "Kelvane 5"))
        r.setValue(Keys::Language, QStringLiteral("TSPL"));

    const QString type = o.value(QStringLiteral("type"));
    // A type with a comma offers more than one kind and is stored as "TT", which leads to the
    // ribbon page at the end; so does a generic row.
    r.setValue(Keys::Type, type.contains(QLatin1Char(',')) || generic ? QStringLiteral("TT") : type);

    copy(Keys::defSpeed, "defSpeed");
    copy(Keys::maxSpeed, "maxSpeed");
    copy(Keys::minSpeed, "minSpeed");
    copy(Keys::defHeat, "defTemp");
    copy(Keys::minHeat, "minTemp");
    copy(Keys::maxHeat, "maxTemp");
    copy(Keys::defGap, "defGap");
    copy(Keys::minGap, "minGap");
    copy(Keys::maxGap, "maxGap");
    copy(Keys::defBarOff, "defBarOff");
    copy(Keys::minBarOff, "minBarOff");
    copy(Keys::maxBarOff, "maxBarOff");

    // Tests the Language settled above rather than the catalogue's text. defCutter is written in
    // this branch alone, so it is one of the conditional keys.
    if (context.edition == kBrotherEdition && same(r.text(Keys::Language), "BR")) {
        r.setValue(Keys::cutter, QStringLiteral("1"));
        r.setValue(Keys::defCutter, QStringLiteral("1"));
    } else {
        r.setValue(Keys::cutter, QStringLiteral("0"));
    }
    r.setValue(Keys::peeler, QStringLiteral("0"));
    r.setValue(Keys::rewinder, QStringLiteral("0"));

    copy(Keys::defReverse, "defReverse");

    // The system's USB backend, for the models that need it or the printers
    // listed through it; never in place of the local port.
    if (usb) {
        // A model asks in either of two ways: "A" in its backend column, blanks around it ignored,
        // or a prinSpec that begins with "a" in either case.
        const bool modelAsks = same(o.value(QStringLiteral("backend")).trimmed(), "A")
                               || o.value(QStringLiteral("prinSpec")).startsWith(QLatin1Char('a'), Qt::CaseInsensitive);
        const QString backend = r.text(Keys::Backend);
        const bool applies = (modelAsks || backend.contains(QLatin1String("IEEE-1284"), Qt::CaseInsensitive))
                             && !same(backend, "port");
        // A printer the system's backend did not list has no URI there: the
        // backend chosen on the printer page stays, rather than none.
        if (applies && !context.systemBackend.trimmed().isEmpty())
            r.setValue(Keys::Backend, context.systemBackend);
    }

    const QString reverse = r.text(Keys::defReverse);
    // These three values are folded into "1"; any other, such as "0", stays as copied. It has to
    // follow the copy of defReverse, which would otherwise overwrite it.
    if (reverse == QLatin1String("90") || reverse == QLatin1String("-1") || reverse == QLatin1String("-2"))
        r.setValue(Keys::defReverse, QStringLiteral("1"));

    copy(Keys::defBlackMark, "defBlackMark");
    copy(Keys::minBlackMark, "minBlackMark");
    copy(Keys::maxBlackMark, "maxBlackMark");
    copy(Keys::rfid, "rfid");
    copy(Keys::orient, "printerRot");
    copy(Keys::vpPrinterSpec, "prinSpec");
    copy(Keys::headwidth, "headwidth");
    copy(Keys::startStop, "startstop");

    if (same(r.text(Keys::Type), "TT"))
        return kRibbonPage;
    // Ribbon is settled here only for models that skip the ribbon page. For "TT" the key is left
    // alone, so it too is a conditional key.
    r.setValue(Keys::Ribbon, false);
    return kLabelTypePage;
}

ConditionalKeys ConditionalKeys::save(const UtilityMod::PrinterVars &record)
{
    ConditionalKeys saved;
    // nullopt records that the key was absent, which is not the same as present with an empty
    // value.
    for (const UtilityMod::Key key : kConditionalKeys)
        saved.m_values.append({key, record.hasKey(key) ? std::optional<QVariant>(record.value(key)) : std::nullopt});
    return saved;
}

void ConditionalKeys::restore(UtilityMod::PrinterVars &record) const
{
    // An absent key is removed again, so hasKey() answers as it did at the save. The snapshot is
    // not used up and can be restored any number of times.
    for (const auto &[key, value] : m_values) {
        if (value)
            record.setValue(key, *value);
        else
            record.remove(key);
    }
}

} // namespace Wizard
