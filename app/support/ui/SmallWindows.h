#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "Controls.h"

class QProgressBar;

// The shared yes/no question window. The question comes in through
// App::retstr (empty: the built-in question) and the answer goes back the
// same way: "yes" or "no". Escape and the close box answer "no".
class answerwin : public QDialog {
    Q_OBJECT
public:
    // The open instance, or a new one (which takes its question now).
    static answerwin *instance();

    QWidget *Rectangle2;
    QLabel *StaticText1;
    QPushButton *PushButton1; // "Yes", the default button
    QPushButton *PushButton2; // "No"
    QWidget *Rectangle1;
    QLabel *Label2;

public slots:
    void Rectangle2_Open();
    void PushButton1_Action();
    void PushButton2_Action();
    void reject() override; // Escape answers "no"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    answerwin();
    bool m_answered = false;
    static QPointer<answerwin> s_open;
};

// The busy sheet: a spinning wheel over "Updating Printer Settings" /
// "Please Wait".
class loadingWin : public QWidget {
    Q_OBJECT
public:
    explicit loadingWin(QWidget *parent = nullptr);
    ProgressWheel *loader;
    QLabel *Label1;

    // Shows the sheet over the given window (at its top, centred) and
    // returns at once.
    void ShowWithin(QWidget *window);
    // The busy sheet of a long step: shown within the window with its wheel
    // turning, and taken away with the wheel stopped.
    void ShowBusyWithin(QWidget *window);
    void HideBusy();
    void Show();
    void Hide();
    void Close();
};

// The wait window of the network address check: a message and a progress
// bar, in a window the user cannot close.
class waitWin : public QWidget {
    Q_OBJECT
public:
    waitWin();
    QWidget *Rectangle1;
    QProgressBar *ProgressBar1;
    QLabel *mainLbl;

    void Close(); // the only way it goes away
    // Shows the window and lets the event loop run (without user input)
    // until it is on screen and drawn, at most kShowWaitMs: the work that
    // follows may hold the event loop for seconds, and a window mapped but
    // not yet drawn would stay an empty frame all that time.
    void showDrawn();
    static constexpr int kShowWaitMs = 500;
    // Whether the window's text was drawn since it was shown.
    bool wasDrawn() const { return m_drawn; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_closing = false;
    bool m_drawn = false;
};
