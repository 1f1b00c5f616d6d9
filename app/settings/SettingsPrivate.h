#pragma once

// Helpers shared by the files of the settings library.
#include "Keys.h"

#include <QLoggingCategory>
#include <QString>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

namespace UtilityMod {

// The lowest, default and highest value of one of the printer's ranges.
struct KeyRange {
    Key min;
    Key def;
    Key max;
};
inline constexpr KeyRange kHeatRange{Keys::minHeat, Keys::defHeat, Keys::maxHeat};
inline constexpr KeyRange kSpeedRange{Keys::minSpeed, Keys::defSpeed, Keys::maxSpeed};
inline constexpr KeyRange kGapRange{Keys::minGap, Keys::defGap, Keys::maxGap};
inline constexpr KeyRange kBarOffRange{Keys::minBarOff, Keys::defBarOff, Keys::maxBarOff};
inline constexpr KeyRange kBlackMarkRange{Keys::minBlackMark, Keys::defBlackMark, Keys::maxBlackMark};

// The number at the start of a text (a point as decimal separator), 0 when
// the text starts with none.
double leadingNumber(const QString &text);

// Percent-encoding of the few characters that would break a packed line or
// a *PageSet record. extra: characters encoded besides CR, LF, the other
// control characters, and the double quote.
QString encodeField(const QString &text, const QString &extra);
QString decodeField(const QString &text);

// A record value placed into PPD text by a value placeholder: a double quote
// or a control character becomes the PPD hexadecimal form (<22>), so a value
// can never end the quoted text or start a PPD line of its own.
QString ppdSafe(const QString &value);

// A size name as the translation text of its page-size entries: ":" and
// "<" (and control characters) in the PPD's hexadecimal form.
QString sizeTranslation(const QString &name);

} // namespace UtilityMod

#include <QStringList>

namespace UtilityMod {

class PrinterVars;

// The PPD text being filled. Record values go in through markers that are
// expanded only at the end, so a value can never be taken for a placeholder
// by a later replacement; generated blocks go in as text, since they carry
// placeholders of their own. Placeholders match without regard to case.
class TemplateText {
public:
    explicit TemplateText(const QString &text) : m_text(text) {}
    // A record value (made PPD-safe).
    void value(const QString &placeholder, const QString &value);
    // Generated text that holds no placeholders (kept as it is).
    void generated(const QString &placeholder, const QString &text);
    // Generated lines that hold placeholders still to be filled.
    void block(const QString &placeholder, const QString &lines);
    void remove(const QString &text);
    QString finish() const;
    bool contains(const QString &placeholder) const { return m_text.contains(placeholder, Qt::CaseInsensitive); }

private:
    QString marker(const QString &text);
    QString m_text;
    QStringList m_values;
};

// "a differs from b" as the option blocks test it: text, ignoring case.
bool sameText(const QString &a, const QString &b);

// The option blocks and extra default choices, each filled in the writer's order.
void fillDefaultChoice(TemplateText &t, PrinterVars &r, const char *what);
void fillOptionBlocks(TemplateText &t, PrinterVars &r);
void fillThresholdAndSpec(TemplateText &t, PrinterVars &r);

// Drops a choice line that repeats an earlier choice keyword of the same
// option (a minimum equal to the maximum), which CUPS refuses.
QString dropRepeatedChoices(const QString &ppd);

} // namespace UtilityMod
