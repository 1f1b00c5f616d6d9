#pragma once

#include "Authorization.h"
#include "InstalledPrinters.h"

#include <QString>
#include <QStringList>
#include <optional>

// The printer-name rule of the name steps, the lookup of a name among the
// installed printers, and the removal of the printer a new one replaces.
namespace NameCheck {

// A printer name holds only ASCII letters, digits, blanks, "@" and "-".
bool hasInvalidCharacters(const QString &name);
// The name with every other character removed.
QString withoutInvalidCharacters(const QString &name);
// The characters outside the rule, each once, in the order they first come:
// a printable one as itself in quotes, any other by its code ("U+0009").
QStringList invalidCharacters(const QString &name);
// What the "Invalid characters" dialog says was refused.
QString invalidCharactersMessage(const QString &name);

// Why a name of the rule's characters still cannot be used, or "": one the
// printer's settings cannot hold (too long), or, unless the printer takes
// the fixed UPS queue, one that makes a queue name CUPS refuses. The name
// pages of the wizard and of the import window refuse it before anything
// else is asked; the installer would refuse it pages later.
QString nameProblem(const QString &name, bool upsQueue);

// The installed printer that a new printer of this name would replace: the
// one installed under the name (ignoring case), or else the one whose queue
// is the queue the installer would make of the name ("My-Printer" and
// " My Printer" make the same queue as "My Printer").
std::optional<UtilityMod::InstalledPrinter> installedPrinterFor(const QString &name,
                                                                const UtilityMod::InstalledPrinterTable &table);

// The overwrite question's sentence that names the printer and the CUPS
// queue it removes.
QString overwriteNames(const UtilityMod::InstalledPrinter &printer);

// The four root requests that remove a queue, in order: forget its saved
// options, refuse jobs, stop it, delete it.
QList<platform::RootRequest> removalRequests(const QString &queue);
// The four tools with their options; tests put a failing stand-in in one
// place (any list not of four restores the real ones).
QList<platform::RootRequest> defaultRemovalTools();
void setRemovalTools(const QList<platform::RootRequest> &tools);

struct Removal {
    bool ok = false;
    QString message;         // for the user, when not ok
    int failedCommand = -1;  // 0 to 3, or -1
    QStringList removedPpds;
};
// Runs the four commands as root, each only after the one before succeeded
// (ran and exited 0; a command that failed because CUPS no longer knows the
// queue counts as done), then deletes the queue's PPD files. The queue name
// must be one CUPS accepts and must not read as an option.
Removal removeQueue(const QString &queue);

} // namespace NameCheck
