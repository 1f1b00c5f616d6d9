#pragma once

#include <QColor>
#include <QPalette>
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

// The shade of a window's title band, behind its white title. The forms
// give black at transparency 80, meant for the dark window of the system
// they were drawn on; over this desktop's light window background that
// leaves white text at under 2:1. The band is drawn as dark as it takes for
// white text to read at 4.5:1 or better over the window's background.
QColor titleBandShade();
// The form colour of a text when it can be read on the window's background
// (contrast 4.5:1 or better, WCAG's figure for text), else the palette's text colour: a white caption
// meant for a dark window reads as black on a light one.
QColor readableTextColour(const QColor &formColour, const QPalette &palette);

// The colour that marks a control's state (a selected tab or segment):
// `colour` (the accent) made darker, or lighter on a dark background, until
// it stands out from `background` at 3:1, WCAG's figure for state cues.
QColor stateCueColour(const QColor &colour, const QColor &background);
// The text colour, black or white, that reads better on the background.
QColor textOn(const QColor &background);

// The palette with its placeholder text (the hint an empty field shows,
// often the field's only label, and the secondary text of a window) made
// dark enough, or light enough, to read at 4.5:1 on both the field's and
// the window's background. Desktop themes draw it fainter than that.
QPalette withReadableHints(const QPalette &palette);
// Gives the application that palette; the start-up calls it, and again
// when the desktop changes its colours.
void useReadableHints();

// Shows the item in the file manager (its folder opened). Returns whether the
// request could be sent.
bool revealInFileManager(const QString &path);
void setRevealHandler(std::function<bool(const QString &)> handler);

// Starts a new message to the address in the user's mail program. False,
// with nothing opened, when this computer has no program for "mailto:"
// links (the desktop's opener would then fail without a word).
bool writeMail(const QString &address);
// Tests: receives the "mailto:" link in place of the desktop.
void setMailHandler(std::function<bool(const QString &)> handler);

} // namespace platform
