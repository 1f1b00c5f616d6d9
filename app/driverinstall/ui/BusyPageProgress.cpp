#include "BusyPageProgress.h"

#include "Controls.h"
#include "DialogHook.h"
#include "errors.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

BusyPageProgress::BusyPageProgress(QProgressBar *bar, QLabel *caption, QWidget *window)
    : m_bar(bar), m_caption(caption), m_window(window)
{
}

void BusyPageProgress::tick()
{
    // The form fixes the maximum; the bar itself ignores values beyond it.
    // A bar that was never given a value reads minimum - 1.
    if (m_bar)
        m_bar->setValue(std::max(m_bar->value(), m_bar->minimum()) + 1);
}

int BusyPageProgress::value() const
{
    return m_bar ? m_bar->value() : 0;
}

void BusyPageProgress::setBusyText(const QString &text)
{
    if (m_caption)
        m_caption->setText(displayText(text));
}

void BusyPageProgress::message(const QString &text)
{
    DialogHook::message(m_window, QMessageBox::NoIcon, text);
}

void BusyPageProgress::showErrors(const QStringList &lines)
{
    errors window(m_window);
    window.addRows(lines);
    DialogHook::exec(&window);
}
