#pragma once

#include <QString>

// The few text operations the device listings are written in terms of. The
// output formats they read are described field by field ("the second field
// when cut at double quotes"), so the code cuts them the same way.
namespace DiscoveryText {

// The n-th field (1 = first) of the text when cut at every occurrence of the
// separator, compared without regard to case; "" when there are fewer fields.
QString field(const QString &text, const QString &separator, int n);
// How many fields the text has when cut at the separator (1 for a text
// without it, 0 for an empty text).
int fieldCount(const QString &text, const QString &separator);
// The text with every occurrence of each word removed, in the given order,
// ignoring case.
QString removeAll(QString text, std::initializer_list<const char *> words);
// The text without control characters (below 0x20 and DEL): fields that come
// from devices or the network are shown in rows, stored in the settings
// record and written into PPDs, where a line break would forge a line.
QString withoutControls(const QString &text);
// The text split into lines at CR and LF alike; "" gives no lines.
QStringList lines(const QString &output);

} // namespace DiscoveryText
