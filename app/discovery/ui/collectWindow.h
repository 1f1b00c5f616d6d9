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
};
