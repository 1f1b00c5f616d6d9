#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class Canvas;

// The start-up notice: why the system will ask for an administrator's name
// and password, that the helper may ask to run, and where to get help. Its
// "Hide On Startup" box sets the first field of App::varpref when the user
// presses Continue (or Escape); the window's own close button leaves the
// preference as it was. One shared instance, shown modally.
class passwordinfo : public QDialog {
    Q_OBJECT
public:
    static passwordinfo *instance();
    static bool hasInstance();

    Canvas *Rectangle2() const { return m_body; }
    Canvas *Canvas1() const { return m_picture; }
    QPushButton *cancelBtn() const { return m_continue; }
    QLabel *TextArea1() const { return m_message; }
    QCheckBox *hideme() const { return m_hide; }
    Canvas *Rectangle1() const { return m_header; }
    QLabel *titleTxt() const { return m_title; }

    // The message, lines joined by CR.
    static QString messageText();
    // The header band's transparency (0 opaque, 100 invisible).
    static constexpr int kHeaderTransparency = 40;

    void Rectangle2_Open();
    void cancelBtn_Action();

protected:
    void keyPressEvent(QKeyEvent *event) override;

public:
    ~passwordinfo() override;

private:
    explicit passwordinfo(QWidget *parent = nullptr);

    Canvas *m_body;
    Canvas *m_picture;
    QPushButton *m_continue;
    QLabel *m_message;
    QCheckBox *m_hide;
    Canvas *m_header;
    QLabel *m_title;
};
