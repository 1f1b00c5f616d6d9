#pragma once
// The extraction recipe's keys as a record holds them, for comparing what a
// window saved with what the extraction settings compute.
#include "ExtractionKeys.h"
#include "PrinterVars.h"

#include <QMap>
#include <QString>

inline QMap<QString, QString> extractionKeys(const UtilityMod::PrinterVars &record)
{
    QMap<QString, QString> keys;
    for (const Extraction::ExtractionKey &k : Extraction::kExtractionKeys)
        keys[k.key.toString()] = record.text(k.key);
    return keys;
}

// The current settings record's.
inline QMap<QString, QString> extractionKeys() { return extractionKeys(*UtilityMod::printerVars); }
