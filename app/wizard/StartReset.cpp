/*
 * Puts a fixed group of keys in an existing settings record back to starting values. A single
 * table, built at the first call and shared by all later ones, holds each key with its value, and
 * one walk over it writes them through setValue. The two crop entries hold no value in the table:
 * the walk fills them from what the record holds at that moment. The order of the table is
 * therefore part of the logic, because extracWidth and extracHeight must come before the crop
 * keys.
 */
#include "StartReset.h"

#include "PrinterVars.h"

using UtilityMod::Keys;

namespace Wizard {

const QList<ResetEntry> &startResetTable()
{
    // The lambda runs once, at the first call, so the reference handed out stays valid for the
    // rest of the run. The text helper makes a number such as 203 a string variant, while a bare
    // true or false becomes a Boolean one; a new entry has to pick the kind on purpose.
    static const QList<ResetEntry> table = [] {
        const auto text = [](const char *value) { return QVariant(QString::fromLatin1(value)); };
        return QList<ResetEntry>{
            {Keys::Connection, text("")},       {Keys::DefaultQueue, true},          {Keys::Address, text("")},
            {Keys::QueueName, text("")},        {Keys::Backend, text("")},           {Keys::Name, text("")},
            {Keys::Location, text("")},         {Keys::Make, text("")},              {Keys::Model, text("")},
            {Keys::Language, text("E")},        {Keys::DPI, text("203")},            {Keys::Type, text("TT")},
            {Keys::Ribbon, false},              {Keys::defHeat, text("7")},          {Keys::minHeat, text("0")},
            {Keys::maxHeat, text("15")},        {Keys::defSpeed, text("5")},         {Keys::minSpeed, text("1")},
            {Keys::maxSpeed, text("5")},        {Keys::cutter, text("0")},           {Keys::rewinder, text("0")},
            {Keys::peeler, text("0")},          {Keys::extrac, false},               {Keys::orient, text("-1")},
            {Keys::defGap, text("0")},          {Keys::minGap, text("0")},           {Keys::maxGap, text("10")},
            {Keys::defBarOff, text("")},        {Keys::minBarOff, text("0")},        {Keys::maxBarOff, text("0")},
            {Keys::extracRot, text("0")},       {Keys::extracTop, text("0")},        {Keys::extracLeft, text("0")},
            {Keys::extracScale, text("0")},     {Keys::extracWidth, text("0")},      {Keys::extracHeight, text("0")},
            // An A4 source page, in points.
            {Keys::extracPageWidth, text("595")}, {Keys::extracPageHeight, text("842")},
            {Keys::cropLeft, text("0")},        {Keys::cropTop, text("0")},
            {Keys::cropWidth, QVariant()},      {Keys::cropHeight, QVariant()}, // copied, see applyStartReset
            {Keys::repeatAcross, text("1")},    {Keys::repeatDown, text("1")},       {Keys::repeatHOff, text("0")},
            {Keys::repeatVOff, text("0")},      {Keys::defReverse, text("1")},       {Keys::defBlackMark, text("0")},
            {Keys::minBlackMark, text("0")},    {Keys::maxBlackMark, text("0")},     {Keys::defPeelRew, text("0")},
            {Keys::defCutter, text("0")},       {Keys::defEdge, text("0")},          {Keys::forceExtrac, false},
            {Keys::rfid, text("")},             {Keys::UPS, false},                  {Keys::SalesForce, false},
            {Keys::isShared, false},            {Keys::printOff, text("0,0")},       {Keys::dithermode, text("0")},
            {Keys::darkThreshold, text("130")}, {Keys::vpPrinterSpec, text("")},     {Keys::amazSpecial, false},
            {Keys::usePrinterSettings, false},  {Keys::slowdown, text("")},          {Keys::bufsize, text("")},
            {Keys::startStop, text("")},
        };
    }();
    return table;
}

void applyStartReset(UtilityMod::PrinterVars &record)
{
    for (const ResetEntry &entry : startResetTable()) {
        // The source is read back from the record, not from the table. extracWidth was written
        // earlier in this same walk, so the crop width starts at "0" too and not at a size left
        // over from an earlier pass.
        if (entry.key == Keys::cropWidth)
            record.setValue(entry.key, record.value(Keys::extracWidth));
        else if (entry.key == Keys::cropHeight)
            record.setValue(entry.key, record.value(Keys::extracHeight));
        else
            record.setValue(entry.key, entry.value);
    }
}

} // namespace Wizard
