#pragma once

#include <QByteArray>
#include <QString>

// The ColorWorks media-type command: a fixed IEEE 1284.4 exchange (EJL entry
// into packet mode, transaction-channel packets, one data packet of
// remote-mode commands, CloseChannel) whose one variable byte is the media
// code. The printer's replies never come back through CUPS, so every value
// in it is fixed.
namespace PrinterSettings {

// Size of the command; the media code sits at kMediaCodeOffset.
constexpr int kMediaCommandSize = 241;
constexpr int kMediaCodeOffset = 198;

// The media code of a media word ("continuous" 0, "diecut" 2,
// "blackmark labels" 3), -1 for any other word.
int mediaCode(const QString &word);
// The media word of a row of the media type window's popup, "" for a row
// that names no media (the "- " row).
QString mediaWordOfRow(const QString &rowText);
// The command as hexadecimal text: two lower-case digits and a blank per
// byte. An empty text for a word of no code: a command without its code
// byte would announce more bytes than it holds.
QString mediaCommandHex(const QString &word);

} // namespace PrinterSettings

namespace UtilityMod {
// Hexadecimal text to bytes: the items that a single blank ends, two digits
// to a byte; an empty item (two blanks) adds nothing, and the text after
// the final blank is dropped.
QByteArray usbhexconverter(const QString &hex);
} // namespace UtilityMod
