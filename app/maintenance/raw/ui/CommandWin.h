#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class PopupMenu;

// The entry window of one character code ("Ascii Value"): a field and "Ok".
// Value holds the field's text when "Ok" was pressed, and stays empty when
// the window was closed by its close box.
class AddCharWin : public QDialog {
    Q_OBJECT
public:
    explicit AddCharWin(QWidget *parent = nullptr);
    QString Value;
    QLabel *Label1;
    QLineEdit *valueTxt;
    QPushButton *doneBtn;
    void doneBtn_Action();
};

// The raw command window ("Commander"): the user's commands in the
// printer's own language, sent raw to the chosen queue with the chosen line
// end. A typed line break stands for a CR; a control character entered by
// code is shown as its visible sign (U+2400 and on) and sent as the byte.
class CommandWin : public QDialog {
    Q_OBJECT
public:
    // The shared instance, made on first use.
    static CommandWin *instance();

    QLabel *endLbl;
    PopupMenu *lineEndPop;
    QLabel *insertLbl;
    QPushButton *hexBtn;
    QPushButton *decBtn;
    QPlainTextEdit *commandTxt;
    QPushButton *sendBtn;

    // The command text as the send reads it: typed breaks as CR, entered
    // control characters as themselves.
    QString commandText() const;
    // Appends characters at the end of the text, wherever the cursor is.
    void appendCharacters(const QString &characters);

    void sendBtn_Action();
    void hexBtn_Action();
    void decBtn_Action();

private:
    CommandWin();
    // Shows a new entry window modally; its Value (empty when closed).
    QString askValue();
    static QPointer<CommandWin> s_instance;
};
