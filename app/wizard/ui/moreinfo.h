#pragma once

#include <QDialog>
#include <QPointer>

class Canvas;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

// The more-information window: a caller's text under a fixed header, with
// a Close button. One shared instance; Close destroys it.
class moreinfo : public QDialog {
    Q_OBJECT
public:
    // The shared instance, built on first use (the open one while it is open).
    static moreinfo *instance();
    static moreinfo *current();
    // Shows it modally through the dialog hook and returns when it closed.
    int ShowModal();

    Canvas *Rectangle1;
    QLabel *titleTxt;
    QWidget *Rectangle2;
    QTextEdit *TextArea1;
    QPushButton *cancelBtn;

    void cancelBtn_Action();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;
    void done(int result) override;

private:
    moreinfo();
    static QPointer<moreinfo> s_instance;
};
