#pragma once
// The main window's form as data: one row per control, in creation order,
// held in Window1Form.inc and built by Window1. Tests read the same rows.
#include <QList>

namespace Window1Form {

enum class Cls {
    AuthorizationShell, BlankToolbar, ButtonBox, Canvas, CheckBox, Label, LabelT, Listbox, PagePanel,
    PopupMenu, ProgressBar, ProgressWheel, PushButton, PushButtonT, SegmentedButton, TabView, TextField,
    Timer, UDPSocket,
};

enum Flag : unsigned {
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    Centred = 1u << 2,
    RightAligned = 1u << 3,
    LeftAligned = 1u << 4,
    Multiline = 1u << 5,
    Bold = 1u << 6,
    Cancel = 1u << 7,   // pressed by Escape
    Default = 1u << 8,  // pressed by Return
    Transparent = 1u << 9,
    NoFocus = 1u << 10,
    ReadOnly = 1u << 11,
    NoFocusRing = 1u << 12,
    Ticked = 1u << 13,
};

enum Lock : unsigned {
    LockLeft = 1u << 0,
    LockTop = 1u << 1,
    LockRight = 1u << 2,
    LockBottom = 1u << 3,
    LockNone = 0,
    LockDefault = LockLeft | LockTop,
    LockAll = LockLeft | LockTop | LockRight | LockBottom,
};

struct Place {
    int left, top, width, height;
};

struct FormRow {
    const char *name;
    Cls cls;
    const char *parent; // "" for the window itself
    int page;           // page of a page-panel parent, -1 otherwise
    Place place;        // window coordinates
    const char *text;   // CR breaks lines
    unsigned flags;
    unsigned locks;
    int fontSize;       // points, 0 for the system size
    unsigned textColour; // 0xRRGGBB, 0 for black
    const char *rows;   // joined by TAB
    int listIndex;
    const char *hint;
    int number;
};

// The rows of Window1Form.inc, in creation order.
QList<FormRow> rows();

} // namespace Window1Form
