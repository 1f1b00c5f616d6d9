#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// The installation error window: the failure lines of the driver
// installation, one row each, and "Close & Quit". The installation run
// creates a new one each time, fills it, shows it modally and quits once
// it has closed.
class errors : public QDialog {
    Q_OBJECT
public:
    explicit errors(QWidget *parent = nullptr);

    QListWidget *Listbox1() const { return m_list; }
    QPushButton *PushButton1() const { return m_button; }
    QLabel *Label1() const { return m_label; }

    // Adds one row per line, first to last.
    void addRows(const QStringList &lines);

public slots:
    void PushButton1_Action();

private:
    QListWidget *m_list;
    QPushButton *m_button;
    QLabel *m_label;
};
