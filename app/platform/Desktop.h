#pragma once

#include <QColor>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>

// Facts and services of the desktop that the Mac build takes from its own
// system: which modifier keys are held, the accent colour, showing a file in
// the file manager. Each can be replaced by a test.
namespace platform {

// Option (Alt here) and Control held down at this moment.
bool optionKeyDown();
bool controlKeyDown();
// Command: this platform's Control key, as Qt maps the Mac's Command key.
bool commandKeyDown();
void setKeyboardOverride(std::optional<Qt::KeyboardModifiers> modifiers);

// The desktop's accent colour (the palette's highlight colour here).
QColor systemAccentColor();
void setAccentColorOverride(std::optional<QColor> colour);

// Shows the item in the file manager (its folder opened). Returns whether the
// request could be sent.
bool revealInFileManager(const QString &path);
void setRevealHandler(std::function<bool(const QString &)> handler);

} // namespace platform
