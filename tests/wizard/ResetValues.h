#pragma once
// The 67 keys that "Get Started" writes into the settings record, in the
// order and with the values and kinds its reset table gives (text, or a
// boolean). Only cropWidth and cropHeight are copies: of extracWidth and
// extracHeight as just written.
#include <QString>

struct ResetValue {
    const char *key;
    const char *text; // the text of the value ("True"/"False" for a boolean)
    bool boolean;
};

inline constexpr ResetValue kResetValues[] = {
    {"Connection", "", false},        {"DefaultQueue", "True", true},   {"Address", "", false},
    {"QueueName", "", false},         {"Backend", "", false},           {"Name", "", false},
    {"Location", "", false},          {"Make", "", false},              {"Model", "", false},
    {"Language", "E", false},         {"DPI", "203", false},            {"Type", "TT", false},
    {"Ribbon", "False", true},        {"defHeat", "7", false},          {"minHeat", "0", false},
    {"maxHeat", "15", false},         {"defSpeed", "5", false},         {"minSpeed", "1", false},
    {"maxSpeed", "5", false},         {"cutter", "0", false},           {"rewinder", "0", false},
    {"peeler", "0", false},           {"extrac", "False", true},        {"orient", "-1", false},
    {"defGap", "0", false},           {"minGap", "0", false},           {"maxGap", "10", false},
    {"defBarOff", "", false},         {"minBarOff", "0", false},        {"maxBarOff", "0", false},
    {"extracRot", "0", false},        {"extracTop", "0", false},        {"extracLeft", "0", false},
    {"extracScale", "0", false},      {"extracWidth", "0", false},      {"extracHeight", "0", false},
    {"extracPageWidth", "595", false}, {"extracPageHeight", "842", false}, {"cropLeft", "0", false},
    {"cropTop", "0", false},          {"cropWidth", "0", false},        {"cropHeight", "0", false},
    {"repeatAcross", "1", false},     {"repeatDown", "1", false},       {"repeatHOff", "0", false},
    {"repeatVOff", "0", false},       {"defReverse", "1", false},       {"defBlackMark", "0", false},
    {"minBlackMark", "0", false},     {"maxBlackMark", "0", false},     {"defPeelRew", "0", false},
    {"defCutter", "0", false},        {"defEdge", "0", false},          {"forceExtrac", "False", true},
    {"rfid", "", false},              {"UPS", "False", true},           {"SalesForce", "False", true},
    {"isShared", "False", true},      {"printOff", "0,0", false},       {"dithermode", "0", false},
    {"darkThreshold", "130", false},  {"vpPrinterSpec", "", false},     {"amazSpecial", "False", true},
    {"usePrinterSettings", "False", true}, {"slowdown", "", false},    {"bufsize", "", false},
    {"startStop", "", false},
};

// Keys the reset leaves as they were (the defaults writer's and later pages').
inline constexpr const char *kNotReset[] = {"cupsModel", "over", "overTop", "overLeft", "overWidth", "overHeight",
                                            "overToTop", "overToLeft", "RawOut", "2+VAdjust", "checkOutOfPaper",
                                            "isInstalling", "DPIOpts", "headwidth", "prinGroup", "PPDLoc"};
