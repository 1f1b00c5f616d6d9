// The printer option blocks that the PPD writer generates from the record,
// and the extra default choices of the template's darkness, speed and gap.
#include "SettingsPPD.h"
#include "SettingsPrivate.h"

#include <QRegularExpression>
#include <QSet>

namespace UtilityMod {

namespace {

QString t(const char *text)
{
    return QString::fromLatin1(text);
}

// A choice line: its text, then an empty quoted invocation.
QString choice(const QString &text)
{
    return text + spe + spe;
}

// The backfeed choices of a ZPL printer (Language Z): a percentage of the backfeed done after print,
// or the printer's own setting left alone or turned off.
constexpr const char *kZplReverse[] = {
    "*vpRev 1/Default: ",
    "*vpRev 2/0 percent after print: ",
    "*vpRev 10/10 percent after print: ",
    "*vpRev 20/20 percent after print: ",
    "*vpRev 30/30 percent after print: ",
    "*vpRev 40/40 percent after print: ",
    "*vpRev 50/50 percent after print: ",
    "*vpRev 60/60 percent after print: ",
    "*vpRev 70/70 percent after print: ",
    "*vpRev 80/80 percent after print: ",
    "*vpRev 90/90 percent after print: ",
    "*vpRev 100/100 percent after print: ",
    "*vpRev 1000/Ignore Reverse: ",
    "*vpRev 2000/Turn Off Reverse: ",
};
// For every Language but Z. Keyword 1 means Default in the list above but a reverse at the end of
// the label here.
constexpr const char *kOtherReverse[] = {
    "*vpRev 0/No Reverse: ",
    "*vpRev 1/Reverse at end of label: ",
};

// One of the two min/default/max blocks (bar offset, black mark).
void rangeBlock(TemplateText &tt, PrinterVars &r, const QString &option, const QString &title, const KeyRange &keys,
                const QString &upper)
{
    const QString def = r.text(keys.def);
    // "-1" switches the block off; an empty default means no value either
    // (an empty option keyword and default make the PPD invalid).
    if (def == QLatin1String("-1") || def.trimmed().isEmpty()) {
        // The marker gets an empty text, so the option is left out of the PPD, and the return
        // comes before min and max are read.
        tt.block(QStringLiteral("@!!P") + upper, QString());
        return;
    }
    const QString e = eol;
    QString lines;
    lines += QStringLiteral("*OpenUI *") + option + QLatin1Char('/') + title + QStringLiteral(": PickOne") + e;
    lines += QStringLiteral("*OrderDependency: 20 AnySetup *") + option + e;
    lines += QStringLiteral("*Default") + option + QStringLiteral(": @!DEF") + upper + e;
    lines += choice(QLatin1Char('*') + option + QStringLiteral(" @!MIN") + upper + QStringLiteral("/@!MIN") + upper + QStringLiteral(": ")) + e;
    // The marker stands right before the maximum's line with no break between them: an empty fill
    // leaves that line whole, and any other fill has to bring its own line breaks.
    lines += QStringLiteral("@!!DEF") + upper
        + choice(QLatin1Char('*') + option + QStringLiteral(" @!MAX") + upper + QStringLiteral("/@!MAX") + upper + QStringLiteral(": ")) + e;
    lines += QStringLiteral("*CloseUI: *") + option + e;
    lines += choice(QStringLiteral("*Custom") + option + QStringLiteral(" True/Custom ") + option + QStringLiteral(": ")) + e;
    lines += QStringLiteral("*ParamCustom") + option + QStringLiteral(": 1 string 1 10");
    tt.block(QStringLiteral("@!!P") + upper, lines);

    const QString min = r.text(keys.min);
    const QString max = r.text(keys.max);
    QString extra;
    // A default equal to either end already has its choice. With 0, 5 and 10 the option offers 0,
    // 5 and 10; with 0, 0 and 10 it offers 0 and 10. The comparison is of text, so 5 and 5.0 count
    // as different.
    if (!sameText(def, min) && !sameText(def, max))
        extra = e + choice(QLatin1Char('*') + option + QStringLiteral(" @!DEF") + upper + QStringLiteral("/@!DEF") + upper + QStringLiteral(": ")) + e;
    tt.block(QStringLiteral("@!!DEF") + upper, extra);
    tt.value(QStringLiteral("@!DEF") + upper, def);
    tt.value(QStringLiteral("@!MIN") + upper, min);
    tt.value(QStringLiteral("@!MAX") + upper, max);
}

} // namespace

// Ignores letter case but nothing else: spaces count, and numbers are compared as written.
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Adds the record's default as a further choice when it is neither the minimum nor the maximum:
// with 1, 8 and 15, darkness gains a line for 8. The added text still holds its @!DEF marker,
// which this function does not fill itself.
void fillDefaultChoice(TemplateText &tt, PrinterVars &r, const char *what)
{
    // what: "TEMP" (darkness), "SPEED" or "GAP".
    const QString w = t(what);
    const KeyRange &keys = w == QLatin1String("TEMP") ? kHeatRange : w == QLatin1String("SPEED") ? kSpeedRange : kGapRange;
    const QString def = r.text(keys.def);
    QString extra;
    if (!sameText(def, r.text(keys.min)) && !sameText(def, r.text(keys.max))) {
        if (w == QLatin1String("TEMP"))
            extra = eol + choice(QStringLiteral("*vpTemp @!DEFTEMP: "));
        else if (w == QLatin1String("SPEED"))
            extra = eol + choice(QStringLiteral("*vpSpeed @!DEFSPEED/@!DEFSPEED Inch Sec: "));
        else
            extra = eol + choice(QStringLiteral("*vpGap @!DEFGAP/@!DEFGAP: "));
    }
    tt.block(QStringLiteral("@!!DEF") + w, extra);
}

// Each block goes in before its values, since the block's text carries the value markers. An
// option the record switches off still has its marker filled, with an empty text.
void fillOptionBlocks(TemplateText &tt, PrinterVars &r)
{
    const QString e = eol;
    const QString language = r.text(Keys::Language);

    // Orientation. For EPL the printer's own 0 degrees is our 180, so the
    // PPD offers the record's orientation turned over. The record keeps its
    // own: stored back, a second PPD of the same record would turn it again.
    QString orient = r.text(Keys::orient);
    // After this an EPL orientation is either 0 or 1: 0 and -1 become 1, anything else becomes 0.
    // The checks for -1 below therefore concern the other languages alone.
    if (sameText(language, QStringLiteral("E")))
        orient = (orient == QLatin1String("0") || orient == QLatin1String("-1")) ? QStringLiteral("1") : QStringLiteral("0");
    QString lines = t("*OpenUI *vpOrient/Print Orientation: PickOne") + e + t("*OrderDependency: 20 AnySetup *vpOrient") + e;
    // For -1 the default is written as a plain 0 without the marker, which is why the value is
    // filled only in the other case.
    lines += (orient == QLatin1String("-1") ? t("*DefaultvpOrient: 0") : t("*DefaultvpOrient: @!PORIENT")) + e;
    lines += choice(t("*vpOrient 0/0: ")) + e + choice(t("*vpOrient 1/180: ")) + e + t("*CloseUI: *vpOrient");
    tt.block(QStringLiteral("@!!PORIENT"), lines);
    if (orient != QLatin1String("-1"))
        tt.value(QStringLiteral("@!PORIENT"), orient.left(1));

    rangeBlock(tt, r, QStringLiteral("vpBarOffset"), QStringLiteral("Bar Offset"), kBarOffRange, QStringLiteral("BAROFF"));
    rangeBlock(tt, r, QStringLiteral("vpBlackMark"), QStringLiteral("Black Mark"), kBlackMarkRange, QStringLiteral("BLACKMARK"));

    // Cutter: cut every N labels; 0 never, 999 at the end of the job.
    if (r.text(Keys::cutter) == QLatin1String("1")) {
        lines = t("*OpenUI *vpCutEvery/Cutter Every: PickOne") + e + t("*OrderDependency: 20 AnySetup *vpCutEvery") + e
            + t("*DefaultvpCutEvery: @!DEFCUT") + e + choice(t("*vpCutEvery 0/Off: ")) + e
            + t("@!DEFCUTOPT") + choice(t("*vpCutEvery 999/End of Job: ")) + e + t("*CloseUI: *vpCutEvery") + e + e
            + choice(t("*CustomvpCutEvery True: ")) + e + t("*ParamCustomvpCutEvery Text: 1 string 1 10");
        tt.block(QStringLiteral("@!!CUTTER"), lines);
        const qint64 every = r.integer(Keys::defCutter);
        // 0 and 999 already have choices; a default of 5 adds one with keyword 5. This marker is
        // filled before @!DEFCUT because its text contains that marker, and because @!DEFCUT is
        // also the start of its own name, so a plain replacement of the shorter one first would
        // spoil it.
        tt.block(QStringLiteral("@!DEFCUTOPT"), every != 0 && every != 999 ? choice(t("*vpCutEvery @!DEFCUT/Default: ")) + e : QString());
        tt.value(QStringLiteral("@!DEFCUT"), r.text(Keys::defCutter));
    } else {
        tt.block(QStringLiteral("@!!CUTTER"), QString());
    }

    // Peeler and rewinder share one option: how a printed label is presented.
    const bool peeler = r.text(Keys::peeler) == QLatin1String("1");
    const bool rewinder = r.text(Keys::rewinder) == QLatin1String("1");
    // Either part is enough for the option to appear. Tear is then offered in any case, and 1 or 2
    // only for the part present, so a peeler alone gives 0 and 1.
    if (peeler || rewinder) {
        lines = t("*OpenUI *vpPeelRew/Peeler Actions: PickOne") + e + t("*OrderDependency: 20 AnySetup *vpPeelRew") + e
            + t("*DefaultvpPeelRew: @!DEFREW") + e + choice(t("*vpPeelRew 0/Tear: ")) + e;
        if (peeler)
            lines += choice(t("*vpPeelRew 1/Peeler: ")) + e;
        if (rewinder)
            lines += choice(t("*vpPeelRew 2/Rewinder: ")) + e;
        lines += t("*CloseUI: *vpPeelRew");
        tt.block(QStringLiteral("@!!REWINDER"), lines);
        tt.value(QStringLiteral("@!DEFREW"), r.text(Keys::defPeelRew));
    } else {
        tt.block(QStringLiteral("@!!REWINDER"), QString());
    }

    lines = t("*OpenUI *vpRev/Printer Reverse: PickOne") + e + t("*OrderDependency: 20 AnySetup *vpRev") + e
        + t("*DefaultvpRev: @!DEFREV") + e;
    if (sameText(language, QStringLiteral("Z"))) {
        for (const char *line : kZplReverse)
            lines += choice(t(line)) + e;
    } else {
        for (const char *line : kOtherReverse)
            lines += choice(t(line)) + e;
    }
    lines += t("*CloseUI: *vpRev") + e + choice(t("*CustomvpRev True: ")) + e + t("*ParamCustomvpRev Text: 1 string 1 10");
    tt.block(QStringLiteral("@!!REVERSE"), lines);
    tt.value(QStringLiteral("@!DEFREV"), r.text(Keys::defReverse));
}

// The threshold option has a single choice, the record's own value, which is also its default: 128
// yields a default of 128 and one line for 128. The spec option is built the same way, but only
// when the record holds a spec.
void fillThresholdAndSpec(TemplateText &tt, PrinterVars &r)
{
    const QString e = eol;
    tt.block(QStringLiteral("@!!THOLD"),
             t("*OpenUI *vpThresh/Darkness Threshold: PickOne") + e + t("*OrderDependency: 20 AnySetup *vpThresh") + e
                 + t("*DefaultvpThresh: @!THOLD") + e + choice(t("*vpThresh @!THOLD/Darkness: ")) + e
                 + t("*CloseUI: *vpThresh") + e);
    tt.value(QStringLiteral("@!THOLD"), r.text(Keys::darkThreshold));

    const QString spec = r.text(Keys::vpPrinterSpec);
    if (spec.isEmpty()) {
        tt.block(QStringLiteral("@!!SPEC"), QString());
        return;
    }
    tt.block(QStringLiteral("@!!SPEC"),
             t("*OpenUI *vpPrinterSpec/Printer Spec: PickOne") + e + t("*OrderDependency: 20 AnySetup *vpPrinterSpec") + e
                 + t("*DefaultvpPrinterSpec: @!SPEC") + e + choice(t("*vpPrinterSpec @!SPEC/Spec: ")) + e
                 + t("*CloseUI: *vpPrinterSpec") + e);
    tt.value(QStringLiteral("@!SPEC"), spec);
}

// Keeps the first line of each choice keyword within an option and removes later ones, such as the
// second line when minimum and maximum are both 0. It compares the text as it stands, so the
// values must be filled in beforehand: @!MINBAROFF and @!MAXBAROFF differ even where both stand
// for 0.
QString dropRepeatedChoices(const QString &ppd)
{
    static const QRegularExpression openUI(QStringLiteral("^\\*OpenUI \\*([^/:\\s]+)"));
    QStringList lines = ppd.split(QLatin1Char('\n'));
    QString option;
    QSet<QString> seen;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QRegularExpressionMatch m = openUI.match(line);
        if (m.hasMatch()) {
            option = m.captured(1);
            seen.clear();
            continue;
        }
        if (option.isEmpty())
            continue;
        if (line.startsWith(QStringLiteral("*CloseUI"))) {
            option.clear();
            continue;
        }
        // The closing space keeps an option from matching a longer name that begins with it.
        // Default and Custom lines do not start with this prefix, so they stay.
        const QString prefix = QLatin1Char('*') + option + QLatin1Char(' ');
        if (!line.startsWith(prefix))
            continue;
        const QString rest = line.mid(prefix.size());
        // The keyword ends at the slash before its title or at the colon, so 4/Slow and 4: count
        // as the same choice.
        const int end = rest.indexOf(QRegularExpression(QStringLiteral("[/:]")));
        const QString keyword = end < 0 ? rest : rest.left(end);
        if (seen.contains(keyword)) {
            // The removal invalidates the reference line, which is not used after it. The
            // following line moves into place i, so the index steps back for the loop to look at
            // it too.
            lines.removeAt(i);
            --i;
        } else {
            seen.insert(keyword);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace UtilityMod
