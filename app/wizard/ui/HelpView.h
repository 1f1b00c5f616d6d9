#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// The instructions window's help view: a web view that shows the maker's
// help pages. The browser engine lives in a module of the bundle
// (Contents/PlugIns/libcardovel_helpview.so) that the application loads
// when the first help view is made. Linked into the program, the engine's
// library makes Qt build a shared OpenGL context at every start, tens of
// milliseconds before the first window, for a view that most runs never
// open.
//
// This header is all that the application and the module share: a class of
// plain virtual functions and one factory function looked up by name.
class HelpView {
public:
    virtual ~HelpView() = default;
    // The view itself, a child of the parent it was made in; deleting it
    // deletes this object.
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &address) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
};

struct HelpViewCallbacks {
    // Asked for every address the view is about to load, the first one
    // included: true loads it, false leaves the view where it is.
    std::function<bool(const QUrl &)> acceptNavigation;
    // Every load that ends, with whether it succeeded.
    std::function<void(bool)> loadFinished;
};

// The module's one entry point, extern "C" under this name.
using MakeHelpViewFunction = HelpView *(*)(QWidget *parent, const HelpViewCallbacks &callbacks);
inline constexpr char kMakeHelpViewSymbol[] = "cardovelMakeHelpView";
inline constexpr char kHelpViewModuleName[] = "libcardovel_helpview.so";

namespace HelpViewModule {
// Loads the module (once per run) and makes a view in `parent`. Null when the
// module cannot be loaded; `error` then says why.
HelpView *make(QWidget *parent, const HelpViewCallbacks &callbacks, QString *error = nullptr);
// Whether the module, and so the browser engine, has been loaded in this run.
bool isLoaded();
} // namespace HelpViewModule
