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

// True when the text is whole Unicode: it holds no half of a UTF-16
// surrogate pair. Such a half has no UTF-8 form; turned into bytes for the
// shell it becomes "?", a wildcard. shellPath and word keep it inside
// single quotes all the same, and the shell runners refuse a line that
// holds one, so it never reaches a shell.
bool isValidText(const QString &text);

// The message shown when text that is not whole Unicode is refused.
QString invalidTextMessage(const QString &what);

} // namespace ShellQuote
