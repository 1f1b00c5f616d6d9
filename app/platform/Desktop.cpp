#include "Desktop.h"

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

} // namespace platform
