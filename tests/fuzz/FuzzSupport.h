// Shared set-up of the fuzz targets: a Qt application object, a temporary
// system root so that nothing a reader does can reach the machine's own
// folders, and Qt's log silenced (the readers log what they refuse, which
// would drown the fuzzer's own output and slow it down).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Starts Qt once and points the paths object below a fresh temporary root.
// Returns that root.
QString startQt();

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Aborts with the message, so that libFuzzer keeps the input as a finding.
[[noreturn]] void fail(const char *what, const QByteArray &detail = QByteArray());

// Ends the run before any input, as the runner's "skipped" (status 77), with
// the reason on standard error: for a target whose set-up this user cannot
// make.
[[noreturn]] void skip(const char *reason);

} // namespace fuzz
