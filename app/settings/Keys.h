#pragma once

// The names of the settings record's keys. Code names a key only through a
// constant of Keys, so a misspelt key does not compile; a name formed at run
// time (a number appended, a key read from a file) becomes a Key only through
// keyNamed() or findKey(), which refuse a name the record's table lacks.
#include <QLatin1String>
#include <QString>
#include <optional>
#include <stdexcept>

namespace UtilityMod {

// One key of the record's table. Only Keys makes one; the conversions below
// hand out copies of its constants.
class Key {
public:
    // The spelling the record stores, packs into a PPD and exports.
    constexpr const char *latin1() const { return m_name; }
    QLatin1String name() const { return QLatin1String(m_name); }
    QString toString() const { return QString::fromLatin1(m_name); }
    // Same spelling: two constants of Keys never differ in letter case alone.
    friend constexpr bool operator==(Key a, Key b)
    {
        const char *x = a.m_name;
        const char *y = b.m_name;
        for (; *x && *x == *y; ++x, ++y) {
        }
        return *x == *y;
    }
    friend constexpr bool operator!=(Key a, Key b) { return !(a == b); }

private:
    constexpr explicit Key(const char *name)
        : m_name(name)
    {
    }
    const char *m_name;
    friend struct Keys;
};

// Every key of the record, each spelt here and nowhere else. The record's
// table in PrinterVars.cpp (defaults and order) is built from these.
struct Keys {
    // The reset's keys, in the order the record keeps them.
    static constexpr Key Connection{"Connection"};
    static constexpr Key DefaultQueue{"DefaultQueue"};
    static constexpr Key Address{"Address"};
    static constexpr Key QueueName{"QueueName"};
    static constexpr Key Backend{"Backend"};
    static constexpr Key Name{"Name"};
    static constexpr Key Location{"Location"};
    static constexpr Key Make{"Make"};
    static constexpr Key Model{"Model"};
    static constexpr Key Language{"Language"};
    static constexpr Key DPI{"DPI"};
    static constexpr Key Type{"Type"};
    static constexpr Key Ribbon{"Ribbon"};
    static constexpr Key defHeat{"defHeat"};
    static constexpr Key minHeat{"minHeat"};
    static constexpr Key maxHeat{"maxHeat"};
    static constexpr Key defSpeed{"defSpeed"};
    static constexpr Key minSpeed{"minSpeed"};
    static constexpr Key maxSpeed{"maxSpeed"};
    static constexpr Key cutter{"cutter"};
    static constexpr Key rewinder{"rewinder"};
    static constexpr Key peeler{"peeler"};
    static constexpr Key orient{"orient"};
    static constexpr Key defGap{"defGap"};
    static constexpr Key minGap{"minGap"};
    static constexpr Key maxGap{"maxGap"};
    static constexpr Key defBarOff{"defBarOff"};
    static constexpr Key minBarOff{"minBarOff"};
    static constexpr Key maxBarOff{"maxBarOff"};
    static constexpr Key cupsModel{"cupsModel"};
    static constexpr Key extrac{"extrac"};
    static constexpr Key extracRot{"extracRot"};
    static constexpr Key extracTop{"extracTop"};
    static constexpr Key extracLeft{"extracLeft"};
    static constexpr Key extracScale{"extracScale"};
    static constexpr Key extracWidth{"extracWidth"};
    static constexpr Key extracHeight{"extracHeight"};
    static constexpr Key extracPageWidth{"extracPageWidth"};
    static constexpr Key extracPageHeight{"extracPageHeight"};
    static constexpr Key cropLeft{"cropLeft"};
    static constexpr Key cropTop{"cropTop"};
    static constexpr Key cropWidth{"cropWidth"};
    static constexpr Key cropHeight{"cropHeight"};
    static constexpr Key repeatAcross{"repeatAcross"};
    static constexpr Key repeatDown{"repeatDown"};
    static constexpr Key repeatHOff{"repeatHOff"};
    static constexpr Key repeatVOff{"repeatVOff"};
    static constexpr Key over{"over"};
    static constexpr Key overTop{"overTop"};
    static constexpr Key overLeft{"overLeft"};
    static constexpr Key overWidth{"overWidth"};
    static constexpr Key overHeight{"overHeight"};
    static constexpr Key overToTop{"overToTop"};
    static constexpr Key overToLeft{"overToLeft"};
    static constexpr Key RawOut{"RawOut"};
    // Stored as "2+VAdjust", which is no C++ name.
    static constexpr Key VAdjust{"2+VAdjust"};
    static constexpr Key defReverse{"defReverse"};
    static constexpr Key defBlackMark{"defBlackMark"};
    static constexpr Key minBlackMark{"minBlackMark"};
    static constexpr Key maxBlackMark{"maxBlackMark"};
    static constexpr Key defPeelRew{"defPeelRew"};
    static constexpr Key defCutter{"defCutter"};
    static constexpr Key defEdge{"defEdge"};
    static constexpr Key rfid{"rfid"};
    static constexpr Key UPS{"UPS"};
    static constexpr Key SalesForce{"SalesForce"};
    static constexpr Key isShared{"isShared"};
    static constexpr Key printOff{"printOff"};
    static constexpr Key dithermode{"dithermode"};
    static constexpr Key darkThreshold{"darkThreshold"};
    static constexpr Key vpPrinterSpec{"vpPrinterSpec"};
    static constexpr Key amazSpecial{"amazSpecial"};
    static constexpr Key forceExtrac{"forceExtrac"};
    static constexpr Key usePrinterSettings{"usePrinterSettings"};
    static constexpr Key checkOutOfPaper{"checkOutOfPaper"};
    static constexpr Key startStop{"startStop"};
    static constexpr Key isInstalling{"isInstalling"};

    // Stored only once other code has stored them; no default.
    static constexpr Key DPIOpts{"DPIOpts"};
    static constexpr Key headwidth{"headwidth"};
    static constexpr Key prinGroup{"prinGroup"};
    static constexpr Key slowdown{"slowdown"};
    static constexpr Key bufsize{"bufsize"};
    static constexpr Key slowPage{"slowPage"};
    static constexpr Key origRot{"origRot"};

    // Stored by the PPD writer alone; an imported file never sets it.
    static constexpr Key PPDLoc{"PPDLoc"};

    // All of the above, for the table's compile-time check.
    static constexpr Key all[] = {
        Connection, DefaultQueue, Address, QueueName, Backend, Name, Location, Make, Model, Language, DPI,
        Type, Ribbon, defHeat, minHeat, maxHeat, defSpeed, minSpeed, maxSpeed, cutter, rewinder, peeler,
        orient, defGap, minGap, maxGap, defBarOff, minBarOff, maxBarOff, cupsModel, extrac, extracRot,
        extracTop, extracLeft, extracScale, extracWidth, extracHeight, extracPageWidth, extracPageHeight,
        cropLeft, cropTop, cropWidth, cropHeight, repeatAcross, repeatDown, repeatHOff, repeatVOff, over,
        overTop, overLeft, overWidth, overHeight, overToTop, overToLeft, RawOut, VAdjust, defReverse,
        defBlackMark, minBlackMark, maxBlackMark, defPeelRew, defCutter, defEdge, rfid, UPS, SalesForce,
        isShared, printOff, dithermode, darkThreshold, vpPrinterSpec, amazSpecial, forceExtrac,
        usePrinterSettings, checkOutOfPaper, startStop, isInstalling, DPIOpts, headwidth, prinGroup,
        slowdown, bufsize, slowPage, origRot, PPDLoc
    };
};

// A name the record's table lacks, met where a key was formed at run time.
class UnknownKey : public std::invalid_argument {
public:
    explicit UnknownKey(const QString &name);
    QString name;
};

// The key of the record's table with this name, in any letter case (the
// record's keys compare without regard to case), or none.
std::optional<Key> findKey(const QString &name);

// The same for a name that must be a key (one a chooser window writes, the
// backend key of a connection row): throws UnknownKey at once for a name the
// table lacks, so a wrong name fails the first test that reaches it instead
// of reading as empty.
Key keyNamed(const QString &name);

} // namespace UtilityMod
