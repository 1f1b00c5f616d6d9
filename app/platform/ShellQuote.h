#pragma once

#include <QString>

// The only way a value enters a shell command line, privileged or plain.
namespace ShellQuote {

// A path in shell-path form: every character the shell treats specially
// (the blank among them) is preceded by a backslash, so that the path stays
// one word and is taken literally. Control characters cannot be escaped by a
// backslash (backslash-newline is a line continuation), so they are put in
// single quotes instead.
QString shellPath(const QString &path);

// Any other value as one literal shell word, in single quotes.
QString word(const QString &value);

// True when the text holds a control character (below 0x20, or DEL). Names
// that reach a shell line, a PPD or a file name are refused when they do.
bool hasControlCharacters(const QString &text);

// The message shown when a name with control characters is refused.
QString controlCharacterMessage(const QString &what);

} // namespace ShellQuote
