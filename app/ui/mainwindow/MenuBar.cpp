// The menu bar, its items, and the main window's menu commands.
#include "MenuBar.h"

#include "AboutWindow.h"
#include "App.h"
#include "CardovelApp.h"
#include "Desktop.h"
#include "DialogHook.h"
#include "TabView.h"
#include "Window1.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>

namespace {

enum class Kind { Title, Plain, Separator, ApplicationMenu, Quit };

struct MenuRow {
    int menu;            // 0 File, 1 Edit, 2 View, 3 Help
    const char *name;
    Kind kind;
    const char *text;
    const char *shortcut; // "Ctrl" is the Command key where there is one
};

// Every title and item has its letter for the keyboard ("&"): Alt and the
// title's letter opens its menu, the item's letter then chooses the item.
// Within a menu no two share a letter.
constexpr MenuRow kMenuBar[] = {
    {0, "FileMenu", Kind::Title, "&File", ""},
    {0, "FileInstallAPrinter", Kind::Plain, "&Install A Printer", ""},
    {0, "FileAboutCardovel", Kind::ApplicationMenu, "&About Cardovel", ""},
    {0, "FileQuit", Kind::Quit, "&Quit", "Ctrl+Q"},
    {1, "EditMenu", Kind::Title, "&Edit", ""},
    {1, "EditUndo", Kind::Plain, "&Undo", "Ctrl+Z"},
    {1, "UntitledMenu0", Kind::Separator, "-", ""},
    {1, "EditCut", Kind::Plain, "Cu&t", "Ctrl+X"},
    {1, "EditCopy", Kind::Plain, "&Copy", "Ctrl+C"},
    {1, "EditPaste", Kind::Plain, "&Paste", "Ctrl+V"},
    {1, "EditClear", Kind::Plain, "Cle&ar", ""},
    {2, "ViewMenu", Kind::Title, "&View", ""},
    {2, "ViewInstall", Kind::Plain, "&Install", ""},
    {2, "ViewMaintenance", Kind::Plain, "&Maintenance", ""},
    // The advanced strip's way in for those whose desktop takes Alt with a
    // click for itself (and who do not know Control-click).
    {2, "ViewMaintenanceAdvanced", Kind::Plain, "Maintenance With &Advanced Settings", ""},
    {3, "HelpMenu", Kind::Title, "&Help", ""},
    {3, "HelpSetup", Kind::Plain, "&Setup Guides", ""},
    {3, "HelpEmailTech", Kind::Plain, "&Contact Customer Support", ""},
};

// The Edit items act on the focused text field or area by the same names.
struct EditCommand {
    const char *item;
    const char *slot; // nullptr: Clear, which deletes the selection
};
constexpr EditCommand kEditCommands[] = {
    {"EditUndo", "undo"}, {"EditCut", "cut"}, {"EditCopy", "copy"}, {"EditPaste", "paste"}, {"EditClear", nullptr},
};

void runEditCommand(const char *slot)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    if (slot) {
        QMetaObject::invokeMethod(focus, slot);
        return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &press);
}

QPointer<MenuBar1> g_bar;

} // namespace

MenuBar1 *MenuBar1::instance()
{
    if (!g_bar)
        g_bar = new MenuBar1;
    return g_bar;
}

bool MenuBar1::hasInstance()
{
    return !g_bar.isNull();
}

MenuBar1::MenuBar1()
{
    setObjectName(QStringLiteral("MenuBar1"));
    Constructor();
}

void MenuBar1::Constructor()
{
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
}

void MenuBar1::Untitled0() { build(0); }
void MenuBar1::Untitled1() { build(1); }
void MenuBar1::Untitled2() { build(2); }
void MenuBar1::Untitled3() { build(3); }

// One menu: its title item first, then its items in table order.
void MenuBar1::build(int menu)
{
    QMenu *target = nullptr;
    for (const MenuRow &row : kMenuBar) {
        if (row.menu != menu)
            continue;
        const QString name = QLatin1String(row.name);
        const QString text = QString::fromUtf8(row.text);
        if (row.kind == Kind::Title) {
            target = addMenu(text);
            target->setObjectName(name);
            target->menuAction()->setObjectName(name);
            continue;
        }
        if (!target)
            continue;
        QAction *action = row.kind == Kind::Separator ? target->addSeparator() : target->addAction(text);
        action->setObjectName(name);
        action->setVisible(true);
        if (row.kind == Kind::Separator)
            continue;
        action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.kind == Kind::ApplicationMenu)
            action->setMenuRole(QAction::AboutRole);
        if (row.kind == Kind::Quit) {
            action->setMenuRole(QAction::QuitRole);
            // The platform's own Quit: the application's close handler runs.
            connect(action, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    }
    for (const EditCommand &command : kEditCommands)
        if (QAction *action = item(QLatin1String(command.item)); action && menu == 1) {
            const char *slot = command.slot;
            connect(action, &QAction::triggered, this, [slot] { runEditCommand(slot); });
        }
}

QAction *MenuBar1::item(const QString &name) const
{
    for (QAction *action : findChildren<QAction *>())
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

QStringList MenuBar1::itemNames() const
{
    QStringList names;
    for (QAction *title : actions()) {
        names << title->objectName();
        if (QMenu *menu = title->menu())
            for (QAction *action : menu->actions())
                names << action->objectName();
    }
    return names;
}

// --- the main window's commands ---------------------------------------------

void Window1::bindMenuHandlers()
{
    // The application object's bar; a window made without one (tools,
    // tests of the form) has no menu bar.
    if (!MenuBar1::hasInstance() && !CardovelApp::instance())
        return;
    MenuBar1 *bar = MenuBar1::instance();
    // The window holds the bar from now on; made anew should it go with it.
    setMenuBar(bar);
    struct Binding {
        const char *name;
        bool (Window1::*handler)();
    };
    static const Binding kBindings[] = {
        {"fileInstallAPrinter", &Window1::_fileInstallAPrinter_Action},
        {"fileAboutCardovel", &Window1::_fileAboutCardovel_Action},
        {"viewInstall", &Window1::_viewInstall_Action},
        {"viewMaintenance", &Window1::_viewMaintenance_Action},
        {"viewMaintenanceAdvanced", &Window1::_viewMaintenanceAdvanced_Action},
        {"HelpSetup", &Window1::_HelpSetup_Action},
        {"HelpEmailTech", &Window1::_HelpEmailTech_Action},
    };
    for (const Binding &binding : kBindings)
        if (QAction *action = bar->item(QLatin1String(binding.name))) {
            const auto handler = binding.handler;
            connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        }
    setWindowHeight(m_height);
}

bool Window1::_fileInstallAPrinter_Action()
{
    MainTabs()->SelectTabAtIndex(0);
    return true;
}

bool Window1::_fileAboutCardovel_Action()
{
    AboutWindow::instance()->show();
    return true;
}

bool Window1::_viewInstall_Action()
{
    MainTabs()->SelectTabAtIndex(0);
    return true;
}

bool Window1::_viewMaintenance_Action()
{
    MainTabs()->SelectTabAtIndex(MainTabs()->Tabs.size() - 1);
    return true;
}

bool Window1::_viewMaintenanceAdvanced_Action()
{
    showMaintenanceWithStrip();
    return true;
}

// Neither command waits for, or looks at, what the desktop does with it.
bool Window1::_HelpSetup_Action()
{
    // A build without a help folder has no guides to open: say so, rather
    // than leave the menu command doing nothing.
    if (App::helpPageUrl().isEmpty()) {
        DialogHook::msgBox(QStringLiteral("The setup guides are not available: this copy of Cardovel was built "
                                          "without a help folder.\n\nPlease contact us at %1 for the guides.")
                               .arg(App::supportEmail()));
        return true;
    }
    QDesktopServices::openUrl(QUrl(App::helpPageUrl()));
    return true;
}

bool Window1::_HelpEmailTech_Action()
{
    if (!platform::writeMail(App::supportEmail()))
        DialogHook::msgBox(QStringLiteral("No mail program is set up on this computer, so Cardovel cannot start a "
                                          "message to Customer Support.\n\nPlease write to us at %1.")
                               .arg(App::supportEmail()));
    return true;
}

#include "moc_MenuBar.cpp"
