#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// The test label size chooser: one row per label size of the printer;
// Print leaves the chosen row's index in response.
class sizeWin : public QDialog {
    Q_OBJECT
public:
    explicit sizeWin(QWidget *parent = nullptr);

    QString response; // the chosen index as decimal text; empty unless Print was pressed

    QWidget *Rectangle2;
    QWidget *Rectangle1;
    QLabel *Label2;
    QLabel *mainLbl;
    QComboBox *sizesPop;
    QPushButton *doneBtn;
    QPushButton *cancelBtn;

    // Hides Cancel, as the test label asks: Print is then the only way out
    // (the label needs its size), and the title bar gets no close button,
    // which would do nothing.
    void hideCancel();

public slots:
    void Event_Open();
    void doneBtn_Action();
    void cancelBtn_Action();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // without Cancel: Escape does nothing
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Rectangle1_Paint(QPainter &painter);
};
