#pragma once

#include "DriverMod.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class QWidget;

// The main window's side of the installation: ticks on the busy page's
// progress bar (loadBar), captions in its label (checkingInstallLbl),
// message boxes through the dialog hook, and the installation error window.
class BusyPageProgress : public DriverMod::InstallProgress {
public:
    BusyPageProgress(QProgressBar *bar, QLabel *caption, QWidget *window = nullptr);
    void tick() override;
    int value() const override;
    void setBusyText(const QString &text) override;
    void message(const QString &text) override;
    void showErrors(const QStringList &lines) override;

private:
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_caption;
    QPointer<QWidget> m_window;
};
