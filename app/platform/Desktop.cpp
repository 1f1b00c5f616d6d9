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
std::optional<Qt::KeyboardModifiers> g_keys;
std::optional<QColor> g_accent;
std::function<bool(const QString &)> g_reveal;
std::function<bool(const QString &)> g_mail;

Qt::KeyboardModifiers modifiers()
{
    if (g_keys)
        return *g_keys;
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
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}
} // namespace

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
    return QColor(0, 0, 0, 255);
}

QColor readableTextColour(const QColor &formColour, const QPalette &palette)
{
    const QColor background = palette.color(QPalette::Active, QPalette::Window);
    return contrast(formColour, background) >= 3.0 ? formColour : palette.color(QPalette::Active, QPalette::WindowText);
}

bool revealInFileManager(const QString &path)
{
    if (g_reveal)
        return g_reveal(path);
    const QFileInfo info(path);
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
    if (g_mail)
        return g_mail(link);
    // The desktop's opener (xdg-open) starts and ends well without a mail
    // program: ask the desktop for the program first.
    ToolCall query;
    query.program = QStringLiteral("xdg-mime");
    query.arguments = {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")};
    query.timeLimitMs = 5000;
    const ToolResult handler = runTool(query);
    if (!handler.succeeded() || handler.output.trimmed().isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl(link));
}

void setMailHandler(std::function<bool(const QString &)> handler)
{
    g_mail = std::move(handler);
}

} // namespace platform
