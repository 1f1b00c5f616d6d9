#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The raw command window's bytes: its line ends, the text turned into the
// bytes that go to the printer, and the codes entered in hexadecimal or
// decimal.
namespace Maintenance {

// The rows of the line-end popup, in order: "LF", "CR", "CR LF", "LF NULL",
// "CR NULL", "CR LF NULL".
QStringList lineEndNames();
// The bytes of a row; LF for a row out of range.
QByteArray lineEndBytes(int row);

// The window's text as bytes: every CR (a line break the user typed, or a
// CR entered by code) becomes the line end, and one more line end closes
// the text. Every other character goes out as it stands, LF included; a
// character up to 255 is that one byte (Latin-1), one above is its UTF-8.
QByteArray commandBytes(const QString &text, int lineEndRow);

// Whether a command as typed holds nothing but blanks (spaces, tabs, line
// breaks), or nothing at all: the printer would get only white space. A
// control character entered by code is shown as its sign, so it counts as
// a command.
bool blankCommand(const QString &typed);
// What the user is told when such a command is sent.
QString blankCommandMessage();

// A hexadecimal entry: each pair of digits one character, in order, blanks
// ignored. Nothing for an empty entry; none (refused) for an odd number of
// digits or a character that is not a hexadecimal digit.
std::optional<QString> hexEntry(const QString &value);

// A decimal entry: the number truncated toward zero as the one character of
// that code (0 to 255). Nothing for an empty or cancelled entry, an entry
// that is no number, or a code out of range: such an entry adds no NUL.
std::optional<QString> decimalEntry(const QString &value);

} // namespace Maintenance
