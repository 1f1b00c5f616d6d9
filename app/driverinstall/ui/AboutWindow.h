#pragma once

#include <QWidget>

class QLabel;

// The canvas of the About window: the bundle's logo scaled to fill it.
class LogoCanvas : public QWidget {
    Q_OBJECT
public:
    explicit LogoCanvas(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Cardovel's About box: logo, name, version and copyright notice. One
// shared instance, shown non-modally; closing it (or Escape) destroys it.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    // The shared instance, created on first use.
    static AboutWindow *instance();

    QWidget *LogoCanv() const { return m_logo; }
    QLabel *TitleLbl() const { return m_title; }
    QLabel *VersionLbl() const { return m_version; }
    QLabel *CopyLbl() const { return m_copy; }

    void VersionLbl_Open();
    void Event_Open();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit AboutWindow(QWidget *parent = nullptr);
    QWidget *m_logo;
    QLabel *m_title;
    QLabel *m_version;
    QLabel *m_copy;
    bool m_opened = false;
};
