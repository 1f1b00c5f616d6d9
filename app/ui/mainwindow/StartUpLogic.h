#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The decisions of the application's start-up that need no window: the
// start-up notice preference, the decimal-comma test, the location check,
// the label-type rows of an edition, the fatal-error text and the debug
// folder's permission pass.
namespace StartUp {

// --- start-up notice preference (App::varpref: fields joined by "|", the
// first "true" to hide the notice, "false" to show it) ---

// Whether the start-up shows the notice: always for an empty preference or
// a first field "false"; otherwise only while Control is held. The key is
// asked for only in that last case.
bool noticeShownAtStartUp(const QString &varpref, bool (*controlDown)());
// Whether the notice's "Hide On Startup" box starts ticked.
bool noticeBoxTicked(const QString &varpref);
// The preference after Continue with the box ticked (hide) or not: "true|"
// or "false|" from an empty one, else only the first field replaced.
QString noticeChoice(const QString &varpref, bool hide);

// The environment entry with which the move to the Applications folder
// starts the copy when this launch has shown the notice already: the copy
// then does not show it a second time in the same launch.
constexpr char kNoticeShownVariable[] = "CARDOVEL_NOTICE_SHOWN";
// Whether this process showed the notice (the start-up records it).
bool noticeShownThisLaunch();
void setNoticeShownThisLaunch(bool shown);

// --- values settled at start ---

// Whether the locale writes 0.01 with a comma (its decimal separator is a
// comma; a comma that only groups thousands does not show in 0.01).
bool writesDecimalComma(const QLocale &locale);

// The location check: the bundle counts as installed when its shell path
// begins with the Applications folder's (letter case ignored; no separator
// is needed after it, so "/Applications Old/..." counts as inside).
bool isInApplications(const QString &bundlePath, const QString &applicationsFolder);

// The rows the label-type list gets for an edition, or none when the
// layout's rows stay (every edition but 17 and 19).
QStringList labelTypeRows(int edition);

// --- fatal-error report ---

// The kind of the failure, an empty line, then the call stack's entries one
// a line (no line end after the last).
QString fatalErrorText(const QString &kind, const QStringList &stack);

// --- debug folder ---

// What the permission pass did.
struct DebugPassResult {
    bool ran = false;         // a root command was run
    QStringList lacking;      // names of the items found without mode 755
    QString refused;          // why the folder was left alone, when it was
};

// Gives mode 755 (recursively) to every item of the debug folder whose mode
// is not 755. Links are neither changed nor followed, and no name from the
// folder enters a shell line: root's find hands the names to chmod itself.
// A missing folder is skipped; a debug folder that is itself a link is
// refused. Runs one root command, and only when an item needs it.
DebugPassResult fixDebugPermissions(const QString &debugFolder);

} // namespace StartUp
