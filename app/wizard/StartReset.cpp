#include "StartReset.h"

#include "PrinterVars.h"

namespace Wizard {

const QList<ResetEntry> &startResetTable()
{
    static const QList<ResetEntry> table = [] {
        const auto text = [](const char *value) { return QVariant(QString::fromLatin1(value)); };
        return QList<ResetEntry>{
            {"Connection", text("")},       {"DefaultQueue", true},          {"Address", text("")},
            {"QueueName", text("")},        {"Backend", text("")},           {"Name", text("")},
            {"Location", text("")},         {"Make", text("")},              {"Model", text("")},
            {"Language", text("E")},        {"DPI", text("203")},            {"Type", text("TT")},
            {"Ribbon", false},              {"defHeat", text("7")},          {"minHeat", text("0")},
            {"maxHeat", text("15")},        {"defSpeed", text("5")},         {"minSpeed", text("1")},
            {"maxSpeed", text("5")},        {"cutter", text("0")},           {"rewinder", text("0")},
            {"peeler", text("0")},          {"extrac", false},               {"orient", text("-1")},
            {"defGap", text("0")},          {"minGap", text("0")},           {"maxGap", text("10")},
            {"defBarOff", text("")},        {"minBarOff", text("0")},        {"maxBarOff", text("0")},
            {"extracRot", text("0")},       {"extracTop", text("0")},        {"extracLeft", text("0")},
            {"extracScale", text("0")},     {"extracWidth", text("0")},      {"extracHeight", text("0")},
            // An A4 source page, in points.
            {"extracPageWidth", text("595")}, {"extracPageHeight", text("842")},
            {"cropLeft", text("0")},        {"cropTop", text("0")},
            {"cropWidth", QVariant()},      {"cropHeight", QVariant()}, // copied, see applyStartReset
            {"repeatAcross", text("1")},    {"repeatDown", text("1")},       {"repeatHOff", text("0")},
            {"repeatVOff", text("0")},      {"defReverse", text("1")},       {"defBlackMark", text("0")},
            {"minBlackMark", text("0")},    {"maxBlackMark", text("0")},     {"defPeelRew", text("0")},
            {"defCutter", text("0")},       {"defEdge", text("0")},          {"forceExtrac", false},
            {"rfid", text("")},             {"UPS", false},                  {"SalesForce", false},
            {"isShared", false},            {"printOff", text("0,0")},       {"dithermode", text("0")},
            {"darkThreshold", text("130")}, {"vpPrinterSpec", text("")},     {"amazSpecial", false},
            {"usePrinterSettings", false},  {"slowdown", text("")},          {"bufsize", text("")},
            {"startStop", text("")},
        };
    }();
    return table;
}

void applyStartReset(UtilityMod::PrinterVars &record)
{
    for (const ResetEntry &entry : startResetTable()) {
        const QString key = QString::fromLatin1(entry.key);
        if (key == QLatin1String("cropWidth"))
            record.setValue(key, record.value(QStringLiteral("extracWidth")));
        else if (key == QLatin1String("cropHeight"))
            record.setValue(key, record.value(QStringLiteral("extracHeight")));
        else
            record.setValue(key, entry.value);
    }
}

} // namespace Wizard
