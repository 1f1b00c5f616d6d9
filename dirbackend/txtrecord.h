// What a printer's DNS-SD TXT record says about it.
//
// Turns the raw TXT data of one reply into the make and model text, the IEEE
// 1284 device ID and the few keys that steer the device report. Pure: no
// network, no state, so the rules can be checked against a table of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zelt {

// Length limits of the texts, counted without the terminating zero. They are
// the buffer sizes CUPS backends have always used for these fields, and other
// tools that read device lines expect texts no longer than these.
constexpr size_t kMakeMax = 511;
constexpr size_t kModelMax = 255;
constexpr size_t kPdlMax = 255;
constexpr size_t kDeviceIdMax = 2047;
constexpr size_t kMakeModelMax = 511;
constexpr size_t kCommandListMax = 255;

struct TxtInfo {
    std::string makeModel;                // always set; "Unknown" when nothing names the model
    std::optional<std::string> deviceId;  // absent when nothing yields one
    std::optional<int> priority;          // "priority" key, when present
    bool printerType = false;             // a "printer-type" key is present
    std::optional<std::string> uuid;      // "UUID" key, when present
};

// Parses one TXT record in DNS wire form (a series of length-prefixed
// entries). Malformed data is not an error: reading stops at a zero length
// byte or at an entry that would run past the end, and what was read counts.
// Each entry is logged as a DEBUG2 line.
TxtInfo parseTxtRecord(const uint8_t *data, size_t length);

// Reads a "priority" value the way atoi() does (leading blanks and a sign
// allowed, 0 when no number starts the text), clamped to the int range.
int parsePriority(const std::string &value);

} // namespace zelt
