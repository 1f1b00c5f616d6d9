/*
 * Answers the interface's questions to the desktop: which modifier keys are held, which colours
 * stay readable, and how to open a folder or a mail. Four file-wide overrides stand in for the
 * keyboard, the accent colour, the file manager and the mail program; while one is unset, the real
 * desktop is asked. The colour functions share one contrast measure and either pick a colour that
 * passes a threshold or shift one in small steps until it does. They read the palette at each
 * call, so a result has to be fetched again after a theme change.
 */
#include "Desktop.h"

#include "ToolRun.h"

#include <cmath>

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QUrl>

namespace platform {

namespace {
// An override holding Qt::NoModifier still counts as set and means that no key is down; only
// std::nullopt goes back to the real keyboard.
std::optional<Qt::KeyboardModifiers> g_keys;
std::optional<QColor> g_accent;
std::function<bool(const QString &)> g_reveal;
std::function<bool(const QString &)> g_mail;

Qt::KeyboardModifiers modifiers()
{
    if (g_keys)
        return *g_keys;
    // Asks the window system for the keys held at this moment; keyboardModifiers() would give the
    // state as of the last event received.
    return QGuiApplication::queryKeyboardModifiers();
}
} // namespace

bool optionKeyDown()
{
    return modifiers().testFlag(Qt::AltModifier);
}

bool controlKeyDown()
{
    return modifiers().testFlag(Qt::ControlModifier);
}

bool commandKeyDown()
{
    // The same flag as in controlKeyDown(), so both are true together: code that gives them
    // different meanings must decide which it tests first.
    return modifiers().testFlag(Qt::ControlModifier);
}

void setKeyboardOverride(std::optional<Qt::KeyboardModifiers> modifiers)
{
    g_keys = modifiers;
}

QColor systemAccentColor()
{
    if (g_accent)
        return *g_accent;
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

void setAccentColorOverride(std::optional<QColor> colour)
{
    g_accent = colour;
}

namespace {
// WCAG 2's relative luminance and contrast ratio.
double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
// Runs from 1 (equal luminance) to 21 (black on white: 1.05 / 0.05), whichever colour comes first.
// Alpha is ignored, so a translucent colour has to be blended with its background beforehand.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}
} // namespace

// Returns a translucent black to paint over the window colour, not the resulting colour. On a
// white window alpha 136 leaves a grey with a contrast of about 4.48, just short, so the next
// step, 153, is returned (about 5.7).
QColor titleBandShade()
{
    const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    // The form's own shade first; darker in steps until white reads.
    for (int alpha = 51; alpha < 255; alpha += 17) {
        const double a = alpha / 255.0;
        const QColor shown = QColor::fromRgbF(window.redF() * (1 - a), window.greenF() * (1 - a), window.blueF() * (1 - a));
        if (contrast(Qt::white, shown) >= 4.5)
            return QColor(0, 0, 0, alpha);
    }
    // Solid black gives white text the full 21, so the result is readable even when no step
    // passed.
    return QColor(0, 0, 0, 255);
}

QColor stateCueColour(const QColor &colour, const QColor &background)
{
    // Towards black on a light background, towards white on a dark one, in
    // small steps: the accent's own hue stays as far as it can.
    const bool darken = luminance(background) > 0.18;
    // A colour that already reaches 3.0 comes back with its channels unchanged, only made opaque.
    QColor cue = colour.toRgb();
    cue.setAlpha(255);
    for (int step = 0; step < 40 && contrast(cue, background) < 3.0; ++step) {
        const double f = darken ? 0.93 : 1.0;
        cue = darken ? QColor::fromRgbF(cue.redF() * f, cue.greenF() * f, cue.blueF() * f)
                     : QColor::fromRgbF(cue.redF() + (1 - cue.redF()) * 0.07, cue.greenF() + (1 - cue.greenF()) * 0.07,
                                        cue.blueF() + (1 - cue.blueF()) * 0.07);
    }
    return cue;
}

QColor textOn(const QColor &background)
{
    // A tie goes to black. Middle grey (128) gives black about 5.3 and white about 3.9, so black
    // is chosen.
    return contrast(Qt::black, background) >= contrast(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
}

QPalette withReadableHints(const QPalette &palette)
{
    QPalette out = palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::Text);
        const QColor base = palette.color(group, QPalette::Base);
        const QColor window = palette.color(group, QPalette::Window);
        QColor hint = palette.color(group, QPalette::PlaceholderText);
        // Over the field's background, as the field draws it.
        const double a = hint.alphaF();
        // The blended hint is opaque, so its contrast can be measured. Each step below then covers
        // a tenth of the remaining way to the text colour; after 40 steps about 1.5% is left,
        // which ends the loop even when the text colour itself misses 4.6.
        hint = QColor::fromRgbF(hint.redF() * a + base.redF() * (1 - a), hint.greenF() * a + base.greenF() * (1 - a),
                                hint.blueF() * a + base.blueF() * (1 - a));
        // A little past 4.5, so that rounding on the way to the screen
        // leaves it there.
        for (int step = 0; step < 40 && (contrast(hint, base) < 4.6 || contrast(hint, window) < 4.6); ++step)
            hint = QColor::fromRgbF(hint.redF() + (text.redF() - hint.redF()) * 0.1,
                                    hint.greenF() + (text.greenF() - hint.greenF()) * 0.1,
                                    hint.blueF() + (text.blueF() - hint.blueF()) * 0.1);
        out.setColor(group, QPalette::PlaceholderText, hint);
    }
    return out;
}

void useReadableHints()
{
    const QPalette now = QGuiApplication::palette();
    const QPalette readable = withReadableHints(now);
    // Setting the palette notifies the whole application, so it is done only when a hint colour
    // really changed.
    if (readable.color(QPalette::Active, QPalette::PlaceholderText) != now.color(QPalette::Active, QPalette::PlaceholderText)
        || readable.color(QPalette::Inactive, QPalette::PlaceholderText)
               != now.color(QPalette::Inactive, QPalette::PlaceholderText))
        QGuiApplication::setPalette(readable);
}

QColor readableTextColour(const QColor &formColour, const QPalette &palette)
{
    const QColor background = palette.color(QPalette::Active, QPalette::Window);
    return contrast(formColour, background) >= 4.5 ? formColour : palette.color(QPalette::Active, QPalette::WindowText);
}

bool revealInFileManager(const QString &path)
{
    if (g_reveal)
        return g_reveal(path);
    const QFileInfo info(path);
    // Opens the containing folder without selecting the file. A path that does not exist is no
    // directory either, so its parent is opened.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void setRevealHandler(std::function<bool(const QString &)> handler)
{
    g_reveal = std::move(handler);
}

bool writeMail(const QString &address)
{
    const QString link = QStringLiteral("mailto:") + address;
    // The handler receives the whole "mailto:" link, not the bare address, and runs before any
    // tool is started.
    if (g_mail)
        return g_mail(link);
    // The desktop's opener (xdg-open) starts and ends well without a mail
    // program: ask the desktop for the program first.
    ToolCall query;
    query.program = QStringLiteral("xdg-mime");
    query.arguments = {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")};
    query.timeLimitMs = 5000;
    const ToolResult handler = runTool(query);
    // Empty output counts as no mail program, even when the query itself succeeded.
    if (!handler.succeeded() || handler.output.trimmed().isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl(link));
}

void setMailHandler(std::function<bool(const QString &)> handler)
{
    g_mail = std::move(handler);
}

} // namespace platform
