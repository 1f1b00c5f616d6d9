// The PPD writer: fills the bundle's template from the settings record and
// replaces the queue's PPD file.
#include "PPDText.h"
#include "SettingsPPD.h"
#include "SettingsPrivate.h"

#include "DriverMod.h"
#include "HelperMod.h"
#include "LabelSize.h"
#include "MainMod.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "Resources.h"
#include "ShellQuote.h"
#include "SharedFolderFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace UtilityMod {

// --- template text -------------------------------------------------------------

namespace {
// Private-use characters that no template and no PPD holds.
constexpr QChar kMarkOpen(0xE000);
constexpr QChar kMarkClose(0xE001);
} // namespace

QString TemplateText::marker(const QString &text)
{
    m_values << text;
    return kMarkOpen + QString::number(m_values.size() - 1) + kMarkClose;
}

void TemplateText::value(const QString &placeholder, const QString &value)
{
    if (contains(placeholder))
        m_text.replace(placeholder, marker(ppdSafe(value)), Qt::CaseInsensitive);
}

void TemplateText::generated(const QString &placeholder, const QString &text)
{
    if (contains(placeholder))
        m_text.replace(placeholder, marker(text), Qt::CaseInsensitive);
}

void TemplateText::block(const QString &placeholder, const QString &lines)
{
    m_text.replace(placeholder, lines, Qt::CaseInsensitive);
}

void TemplateText::remove(const QString &text)
{
    m_text.remove(text, Qt::CaseInsensitive);
}

QString TemplateText::finish() const
{
    QString out;
    out.reserve(m_text.size() * 2);
    int i = 0;
    while (i < m_text.size()) {
        const int open = m_text.indexOf(kMarkOpen, i);
        if (open < 0) {
            out += QStringView(m_text).mid(i);
            break;
        }
        out += QStringView(m_text).mid(i, open - i);
        const int close = m_text.indexOf(kMarkClose, open);
        out += m_values.value(m_text.mid(open + 1, close - open - 1).toInt());
        i = close + 1;
    }
    return out;
}

// --- names ----------------------------------------------------------------------

PPDFileName ppdFileName(const QString &printerName)
{
    PPDFileName result;
    if (ShellQuote::hasControlCharacters(printerName)) {
        result.error = ShellQuote::controlCharacterMessage(QStringLiteral("printer name"));
        return result;
    }
    if (!ShellQuote::isValidText(printerName)) {
        result.error = ShellQuote::invalidTextMessage(QStringLiteral("printer name"));
        return result;
    }
    QString name = (printerName + QStringLiteral(".PPD")).trimmed();
    name.remove(QLatin1Char(' '));
    name.remove(QLatin1Char('-'));
    name.remove(QLatin1Char(':'));
    // The name becomes a file name in the PPD folder and must stay there.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        result.error = QStringLiteral("The printer name \"%1\" cannot be used: it must not contain \"/\".").arg(printerName);
        return result;
    }
    if (name == QLatin1String(".PPD")) {
        result.error = QStringLiteral("The printer has no name.");
        return result;
    }
    result.fileName = name;
    return result;
}

namespace {

QString applicationVersion()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(CARDOVEL_VERSION) : v;
}

// The printer-model number the raster filter gets for a language code,
// when the catalogue gave none.
struct LanguageCode {
    const char *code;
    int model;
};
constexpr LanguageCode kFixedCodes[] = {
    {"Z", 76}, {"E", 4}, {"TPCL", 60}, {"D", 0}, {"ST", 18}, {"BR", 22}, {"BL", 20}, {"CAB", 21},
    {"DPC", 16}, {"TSPL", 400}, {"IPL", 104}, {"EZ", 44}, {"THA", 45}, {"MP", 70000}, {"EPSCOL", 23},
    {"SCLS", 1060}, {"SEI", 1061}, {"ESCP", 1055}, {"ESCP1", 1056}, {"ESCP2", 1057}, {"ESCP2C", 1058},
    {"STAR", 1453}, {"ZM", 7}, {"BMP", 24},
};

// Works out the model code; with the language code FIN it also stores "FIN"
// as the record's language.
QString modelCode(PrinterVars &r)
{
    const QString stored = r.textOr(Keys::cupsModel);
    if (!stored.isEmpty())
        return stored;
    const QString language = r.text(Keys::Language);
    const int bar = language.indexOf(QLatin1Char('|'));
    const QString code = bar < 0 ? language : language.left(bar);
    const QString afterBar = bar < 0 ? QString() : language.mid(bar + 1);
    auto is = [&code](const char *c) { return code.compare(QLatin1String(c), Qt::CaseInsensitive) == 0; };
    auto headwidth = [&r]() { return HelperMod::wholeNumber(leadingNumber(r.text(Keys::headwidth))); };

    for (const LanguageCode &fixed : kFixedCodes) {
        if (is(fixed.code))
            return QString::number(fixed.model);
    }
    if (is("LP")) {
        const qint64 hw = headwidth();
        return hw <= 0 ? QStringLiteral("17") : QStringLiteral("170") + QString::number(hw);
    }
    if (is("FIN")) {
        r.setValue(Keys::Language, QStringLiteral("FIN"));
        return QString::number(200 + headwidth());
    }
    if (is("FPL"))
        return QString::number(100 + HelperMod::wholeNumber(leadingNumber(afterBar)));
    if (is("SPL"))
        return QString::number(3000 + headwidth());
    if (is("DY")) {
        const QString model = r.text(Keys::Model);
        const int digit = model.contains(QLatin1Char('4')) ? 5 : model.contains(QLatin1String("Twin"), Qt::CaseInsensitive) ? 1 : 0;
        return QString::number(60000 + 10 * headwidth() + digit);
    }
    return QStringLiteral("4");
}

// The make and model as a PPD's *ModelName, which CUPS allows letters,
// digits and " ./-+" only: accents are dropped ("Größe" -> "Grosse"), any
// other character becomes a blank. The full text stays in *NickName.
QString modelNameText(const QString &makeAndModel)
{
    QString decomposed = makeAndModel.normalized(QString::NormalizationForm_KD);
    decomposed.replace(QChar(0xdf), QStringLiteral("ss"));
    QString out;
    for (const QChar c : std::as_const(decomposed)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const bool allowed = c.unicode() < 0x80
            && (c.isLetterOrNumber() || QStringView(u" ./-+").contains(c));
        out += allowed ? c : QLatin1Char(' ');
    }
    out = out.simplified();
    return out.isEmpty() ? QStringLiteral("Label Printer") : out;
}

QString yesNo(bool on, const char *yes, const char *no)
{
    return QString::fromLatin1(on ? yes : no);
}

} // namespace

// Fills the template from the record, in the writer's fixed order (a block
// before the value placeholders its lines hold; a longer placeholder before
// one that is its prefix). Changes the record as the writer does.
FilledPPD fillTemplate(const QString &templateText)
{
    FilledPPD filled;
    PrinterVars &r = *printerVars;
    const PPDFileName name = ppdFileName(r.text(Keys::Name));
    if (!name.error.isEmpty()) {
        filled.error = name.error;
        return filled;
    }
    filled.fileName = name.fileName;
    const platform::Paths &paths = platform::Paths::instance();
    QString printerFolder = paths.printerFolder();
    printerFolder.chop(1);

    TemplateText tt(templateText);
    tt.value(QStringLiteral("@!VERSION"), applicationVersion());
    tt.value(QStringLiteral("@!PRNAME"), name.fileName);
    tt.generated(QStringLiteral("@!!QUASISECT"), MakeQuasiSets());
    // CUPS takes a line that starts with a keyword for a PPD keyword and
    // refuses "*PageSet=..." as one; as comments the records stay whole,
    // and the read-back finds them by their "*PageSet=" tag all the same.
    QString pageSets = MakeSizes(7);
    pageSets.replace(QStringLiteral("*PageSet="), QStringLiteral("*%*PageSet="));
    tt.generated(QStringLiteral("@!!PAGESECT"), pageSets);
    tt.value(QStringLiteral("@!SUPPORTLOC"), printerFolder);
    tt.value(QStringLiteral("@!MODELNAME"),
             modelNameText(r.text(Keys::Make) + QLatin1Char(' ') + r.text(Keys::Model)));
    tt.value(QStringLiteral("@!MAKE"), r.text(Keys::Make));
    tt.value(QStringLiteral("@!MODEL"), r.text(Keys::Model));
    tt.value(QStringLiteral("@!CUPSMODEL"), modelCode(r));

    const bool shared = r.boolean(Keys::isShared);
    if (!shared) {
        QString filterLines = QStringLiteral("*cupsFilter:    ") + spe + QStringLiteral("application/vnd.cups-pdf 0 @!FILTERLOC") + spe;
        // A queue that carries an extraction area cuts its labels at the
        // area's place on the sample page, so its filter needs each page as
        // the user's PDF has it. CUPS would put cups-filters' pdftopdf in
        // front of the filter for a PDF job (application/pdf to
        // application/vnd.cups-pdf), and pdftopdf sets every page to the
        // job's page size whatever its print-scaling: a page of another
        // size than the sample is scaled or moved and cropped, and the area
        // lands elsewhere. Taking application/pdf itself (cost 0, cheaper
        // than pdftopdf's 66), the filter gets PDF jobs unchanged, and
        // pdftopdf's page ranges, number-up and ordering do not apply to
        // them; pictures still come through imagetopdf as
        // application/vnd.cups-pdf. The area's first width and height are
        // the ones the filter tests.
        if (leadingNumber(r.textOr(Keys::extracWidth)) > 0
            && leadingNumber(r.textOr(Keys::extracHeight)) > 0)
            filterLines += eol + QStringLiteral("*cupsFilter:    ") + spe + QStringLiteral("application/pdf 0 @!FILTERLOC") + spe;
        tt.block(QStringLiteral("@!!CUPSFILTER"), filterLines);
        // The maker's own Kelvane 5 prints through the Z filter whatever
        // the edition; both names are of filters the installation puts there.
        const bool kelvane = sameText(r.text(Keys::Make), QStringLiteral("Varnholt"))
            && sameText(r.text(Keys::Model), QStringLiteral("Kelvane 5"));
        tt.value(QStringLiteral("@!FILTERLOC"), paths.printerSubfolder(QStringLiteral("Filters"))
                     + (kelvane ? QStringLiteral("rastertovarnholtZP") : rasterName));
    }

    QDir bundle(UtilityMod::reasourcesLoc());
    bundle.cdUp();
    bundle.cdUp();
    tt.value(QStringLiteral("@!APPLOC"), paths.printerSubfolder(QStringLiteral("Utility")) + bundle.dirName());
    tt.value(QStringLiteral("@!LANGUAGE"), r.text(Keys::Language));
    // The catalogue's head width, which the filter holds a label's width
    // to; a record without one (an older or imported settings file) gets
    // its model's from the catalogue, and only a model the catalogue does
    // not know prints any width.
    const double headWidth = headWidthInches(r);
    tt.value(QStringLiteral("@!HEADWIDTH"), headWidth > 0 ? MainMod::plainDecimal(headWidth) : QString());
    QString resolution = r.text(Keys::DPI);
    resolution.replace(QLatin1Char(' '), QLatin1Char('x'));
    tt.value(QStringLiteral("@!RESOLUTION"), resolution + QStringLiteral("dpi"));
    if (r.textOr(Keys::DPIOpts).isEmpty())
        r.setValue(Keys::DPIOpts, r.text(Keys::DPI));
    tt.generated(QStringLiteral("@!!RESOLUTIONS"), MakeDPIs(r.text(Keys::DPIOpts)));

    tt.value(QStringLiteral("@!THERMALTYPE"), yesNo(r.boolean(Keys::Ribbon), "1", "0"));
    for (int kind = 1; kind <= 4; ++kind)
        tt.generated(QStringLiteral("@!SIZES") + QString::number(kind), MakeSizes(kind));
    tt.value(QStringLiteral("@!DEFEDGE"), r.text(Keys::defEdge));

    struct Range {
        const char *upper;
        KeyRange keys;
    };
    for (const Range &range : {Range{"TEMP", kHeatRange}, Range{"SPEED", kSpeedRange}, Range{"GAP", kGapRange}}) {
        const QString upper = QString::fromLatin1(range.upper);
        tt.value(QStringLiteral("@!MIN") + upper, r.text(range.keys.min));
        fillDefaultChoice(tt, r, range.upper);
        tt.value(QStringLiteral("@!DEF") + upper, r.text(range.keys.def));
        tt.value(QStringLiteral("@!MAX") + upper, r.text(range.keys.max));
    }
    tt.value(QStringLiteral("@!VPEXTRAC"), yesNo(r.boolean(Keys::extrac), "On", "Off"));

    fillOptionBlocks(tt, r);
    tt.block(QStringLiteral("@!!PEELER"), QString());

    tt.value(QStringLiteral("@!SLOWPAGE"), r.textOr(Keys::slowPage, QStringLiteral("0")));
    tt.value(QStringLiteral("@!pOff"), r.text(Keys::printOff));
    tt.value(QStringLiteral("@!pDitherMode"), r.text(Keys::dithermode));
    struct Fill {
        const char *placeholder;
        Key key;
    };
    constexpr Fill extraction[] = {
        {"@!EXTRACROT", Keys::extracRot},     {"@!EXTRACTOP", Keys::extracTop},     {"@!EXTRACLEFT", Keys::extracLeft},
        {"@!EXTRACSCALE", Keys::extracScale}, {"@!EXTRACWID", Keys::extracWidth},   {"@!EXTRACHEI", Keys::extracHeight},
        {"@!CROPL", Keys::cropLeft},          {"@!CROPT", Keys::cropTop},           {"@!CROPWID", Keys::cropWidth},
        {"@!CROPHEI", Keys::cropHeight},      {"@!REPACC", Keys::repeatAcross},     {"@!REPDWN", Keys::repeatDown},
        {"@!REPHMARG", Keys::repeatHOff},     {"@!REPVMARG", Keys::repeatVOff},     {"@!2VERT", Keys::VAdjust},
        {"@!OVERTT", Keys::overToTop},        {"@!OVERTL", Keys::overToLeft},       {"@!OVERT", Keys::overTop},
        {"@!OVERL", Keys::overLeft},          {"@!OVERW", Keys::overWidth},         {"@!OVERH", Keys::overHeight},
    };
    for (const Fill &f : extraction)
        tt.value(QString::fromLatin1(f.placeholder), r.text(f.key));
    tt.value(QStringLiteral("@!OVER"), QString::number(r.integer(Keys::over)));
    tt.value(QStringLiteral("@!RAWOUT"),
             yesNo(r.hasKey(Keys::RawOut) && r.boolean(Keys::RawOut), "1", "0"));

    if (!shared) {
        tt.remove(QStringLiteral("\n@!!isShared\n"));
    } else {
        // A queue shared by another Mac sends PDF and images on unfiltered.
        tt.block(QStringLiteral("@!!CUPSFILTER"), QString());
        tt.block(QStringLiteral("@!!isShared"),
                 QStringLiteral("*cupsFilter: ") + spe + QStringLiteral("application/pdf 0 -") + spe + QLatin1Char('\n')
                     + QStringLiteral("*cupsFilter: ") + spe + QStringLiteral("image/* 0 -") + spe + QLatin1Char('\n')
                     + QStringLiteral("*APRemoteQueueID: ") + spe + QStringLiteral("@!queueName") + spe + QLatin1Char('\n'));
        tt.value(QStringLiteral("@!queueName"), r.text(Keys::QueueName));
    }

    fillThresholdAndSpec(tt, r);
    QString special;
    constexpr Key flags[] = {Keys::amazSpecial, Keys::forceExtrac, Keys::usePrinterSettings};
    for (int i = 0; i < 3; ++i) {
        if (r.boolean(flags[i]))
            special += QString::number(i + 1) + QLatin1Char('|');
    }
    tt.value(QStringLiteral("@!speOpts"), special);
    tt.value(QStringLiteral("@!startStop"), r.text(Keys::startStop));

    filled.text = dropRepeatedChoices(tt.finish());
    filled.ok = true;
    return filled;
}

namespace {
// What the last successful MakePPD wrote, and where.
struct WrittenPPD {
    QString path;
    QByteArray bytes;
};
WrittenPPD lastWritten;

// Keeps the line end LF while a PPD is built and puts CR back afterwards,
// on every way out.
struct PPDLineEnd {
    PPDLineEnd() { eol = QStringLiteral("\n"); }
    ~PPDLineEnd() { eol = QStringLiteral("\r"); }
};
} // namespace

MakePPDResult MakePPD(bool keepOld)
{
    MakePPDResult result;
    // A missing or empty template fails before anything is touched.
    const QString templateText = _x_zpl::zpl();
    if (templateText.isEmpty()) {
        result.error = QStringLiteral("The printer description template zpl.ppd is missing or empty.");
        qCWarning(lcSettings) << result.error;
        return result;
    }
    if (!printerVars) {
        result.error = QStringLiteral("There are no printer settings to write.");
        return result;
    }

    // The writer adjusts the record; a run that fails leaves it as it was,
    // so a second try writes the same PPD the first would have.
    const PrinterVars before = *printerVars;
    auto fail = [&](const QString &error) {
        *printerVars = before;
        result.error = error;
        qCWarning(lcSettings) << "PPD not written:" << error;
        return result;
    };

    // An older record's numbers in a form the filter refuses (every job of
    // the queue would fail) are written as the nearest it takes, and the
    // log says so; they stay so in the record only when the PPD is written.
    const QStringList repaired = bringNumbersIntoFilterForm(*printerVars);
    // Values CUPS would refuse, or show garbled, stop the writer before it
    // writes anything, with a message that names them.
    if (const QString problem = recordProblem(*printerVars); !problem.isEmpty())
        return fail(problem);
    if (sizes.isEmpty() && !(printerVars->hasKey(Keys::extrac) && printerVars->boolean(Keys::extrac)))
        return fail(QStringLiteral("The printer has no label sizes. Add at least one label size."));
    // A size the printer cannot print (wider than its head, longer than
    // ZPL goes) would fail every job that chose it, and be offered as a
    // test label.
    const PrinterSizeLimits limits = printerSizeLimits(*printerVars);
    for (const LabelSizeRef &size : std::as_const(sizes)) {
        QString problem = size ? sizeProblem(*size) : QStringLiteral("A label size is missing.");
        if (problem.isEmpty())
            problem = printerSizeProblem(*size, limits);
        if (!problem.isEmpty())
            return fail(problem);
    }

    FilledPPD filled;
    {
        PPDLineEnd lineEnd;
        try {
            filled = fillTemplate(templateText);
        } catch (const KeyNotFound &missing) {
            return fail(QStringLiteral("The printer settings lack the value \"%1\".").arg(missing.key));
        }
    }
    if (!filled.ok)
        return fail(filled.error);
    if (const QString problem = ppdStructureProblem(filled.text); !problem.isEmpty())
        return fail(problem);
    if (const QString problem = filterValueProblem(filled.text); !problem.isEmpty())
        return fail(problem);
    // In the character set the PPD declares, which is how CUPS reads it.
    const EncodedPPD encoded = encodePPD(filled.text);
    if (!encoded.ok)
        return fail(encoded.error);

    const QString folder = platform::Paths::instance().ppdFolder();
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("The PPD folder %1 does not exist.").arg(folder));
    QString folderPath = folder;
    folderPath.chop(1);
    result.warnings = DriverMod::enableWriting(QFileInfo(folderPath)).failures;

    const QString finalPath = folder + filled.fileName;
    const QString name = keepOld ? QLatin1Char('.') + filled.fileName + QStringLiteral(".pending") : filled.fileName;
    const QString path = folder + name;
    // The printer administrators may write the PPD folder too: the file is
    // written aside under a fresh name from the opened folder, given its mode
    // through its descriptor and renamed over the old one, so the queue never
    // meets a missing or half-written PPD and a link planted under the name
    // is refused (or, swapped in later, replaced), never written through.
    // CUPS reads the PPD as lp; the file itself need not be writable by others.
    const platform::SharedFileResult written = platform::replaceSharedFile(folder, name, encoded.bytes, 0664);
    if (!written.ok)
        return fail(written.error);

    printerVars->setValue(Keys::PPDLoc, ShellQuote::shellPath(path));
    for (const QString &note : repaired)
        qCWarning(lcSettings).noquote() << "PPD of" << filled.fileName << ":" << note;
    result.ok = true;
    result.path = path;
    result.finalPath = finalPath;
    result.bytes = encoded.bytes;
    lastWritten = WrittenPPD{QDir::cleanPath(path), encoded.bytes};
    return result;
}

QByteArray writtenPPDBytes(const QString &path)
{
    if (path.isEmpty() || QDir::cleanPath(path) != lastWritten.path)
        return QByteArray();
    return lastWritten.bytes;
}

} // namespace UtilityMod
