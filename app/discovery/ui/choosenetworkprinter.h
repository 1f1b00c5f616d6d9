#pragma once

#include <QDialog>

class Listbox;
class QLabel;
class QPushButton;

// The network printer chooser: lists the sweep's lines and writes the chosen
// host's address and protocol into the window that opened it. One shared
// instance at a time; closing it destroys it.
class choosenetworkprinter : public QDialog {
    Q_OBJECT
public:
    // The shared instance, made when none exists.
    static choosenetworkprinter *instance();
    // Whether a shared instance exists now (without making one).
    static bool hasInstance();

    // 0: the main window opened the chooser; otherwise the import window.
    int wind = 0;

    QLabel *Label1;
    Listbox *listprinters;
    QPushButton *PushButton2; // Cancel
    QPushButton *PushButton1; // OK

    void listprinters_DoubleClick();
    void PushButton1_Action();
    void PushButton2_Action();

private:
    choosenetworkprinter();
};
