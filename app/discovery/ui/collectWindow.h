#pragma once

#include <QWidget>

class QLabel;
class ProgressWheel;

// The wait sheet of the Bonjour listing through CUPS: a message and a
// spinning wheel over the main window. A new one is made for every listing.
class collectWindow : public QWidget {
    Q_OBJECT
public:
    explicit collectWindow(QWidget *parent = nullptr);
    QLabel *StaticText1;
    ProgressWheel *loader;

protected:
    // A sheet drops from its window's top: it opens centred over the
    // window's width, at the top of its content, never where the window
    // manager would put a parentless dialog.
    void showEvent(QShowEvent *event) override;
};
