#pragma once

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QWidget>

class QTimer;

// The localisation hook: every visible label and button text passes through
// it. It returns the text unchanged.
namespace Translator {
QString Localise(const QString &text);
}

// Texts of this application break lines with CR; Qt breaks them with LF.
QString displayText(const QString &text);

// A label that localises its text when it opens, then raises Open.
class LabelT : public QLabel {
    Q_OBJECT
public:
    explicit LabelT(const QString &text = QString(), QWidget *parent = nullptr);
    // Runs the open handling once; the first showing runs it too.
    void open();
signals:
    void Open();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_opened = false;
};

// A push button that localises its caption when it opens, then raises Open.
class PushButtonT : public QPushButton {
    Q_OBJECT
public:
    explicit PushButtonT(const QString &caption = QString(), QWidget *parent = nullptr);
    void open();
signals:
    void Open();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_opened = false;
};

// The spinning busy wheel. It is still until StartAnimation.
class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget *parent = nullptr);
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;
    int step() const { return m_step; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_step = 0;
};

namespace ProgressWheelExtension {
void StartAnimation(ProgressWheel *wheel);
void StopAnimation(ProgressWheel *wheel);
}

// Tick marks of a slider: how many it shows, and whether it only takes
// their values (it snaps to the nearest one).
namespace SliderExtension {
void AllowsTickMarkValuesOnly(QSlider *slider, bool only);
void NumberOfTickMarks(QSlider *slider, int count);
}

// A toolbar without items.
class BlankToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit BlankToolbar(QWidget *parent = nullptr);
};
