#pragma once

#include <QMenuBar>

class QAction;

// The application's one menu bar: File, Edit, View and Help. Every item is
// an action named after its item (handlers are bound by that name); a
// menu's title item is the menu's own action. The main window shows it.
class MenuBar1 : public QMenuBar {
    Q_OBJECT
public:
    // The shared instance, made on first use (the application object makes
    // it as it starts).
    static MenuBar1 *instance();
    static bool hasInstance();

    // The item of that name (letter case ignored), or null.
    QAction *item(const QString &name) const;
    // The names of every item, title items included, in bar order.
    QStringList itemNames() const;

private:
    MenuBar1();
    void Constructor();
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // View
    void Untitled3(); // Help
    void build(int menu);
};
