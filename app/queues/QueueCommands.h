#pragma once

#include <QString>
#include <QStringList>

namespace UtilityMod {

class PrinterVars;

// One command: the program and its arguments, each argument one value.
struct Command {
    QString program;
    QStringList arguments;
    // The line for a POSIX shell: the program, then every argument quoted as
    // one literal word, joined by single blanks.
    QString shellLine() const;
};

// Everything the installation request settles before it runs lpadmin.
struct InstallPlan {
    bool ok = false;
    QString error;       // for the user, when the request is refused (nothing ran)
    bool blankName = false; // the refusal is the blank-name message
    QString queueName;   // the CUPS queue (-p); later steps address it
    QString displayName; // the description (-D) of most forms
    QString location;    // trimmed, as it goes to -L
    QString deviceUri;   // -v
    QString ppdPath;     // -P, a plain path
    Command lpadmin;
};

// Builds the lpadmin call for the record and connection kind, applying the
// record's own changes (UPS name, "Location" default, normalised
// "QueueName") to the record only when the plan is usable. osVersion: the
// system version as major * 100 + minor. Missing record keys throw
// KeyNotFound, as the installer's reads do, except "slowdown" and "bufsize",
// which read as empty (no vusb option). A USB request without an address is
// refused with a message that names the missing address.
InstallPlan planInstall(PrinterVars &record, int kind, int osVersion);

// The device URI of the USB/Bonjour/ZSB kinds: the "Backend" value with the
// vusb options appended and the vusbu or vusbo scheme chosen.
QString deviceUriFromBackend(const PrinterVars &record, int osVersion);

// The two numbers a vusb device URI carries for the maker's USB backend:
// the delay between its sends ("&Buf=", the record's "slowdown") and the
// size of each send ("&Chu=", "bufsize"). Why a text is not one of them,
// with the range it must lie in, or "" for a good one and for an empty
// text (which adds no option).
QString transferDelayProblem(const QString &text);
QString chunkSizeProblem(const QString &text);

// The PPD path from the record's "PPDLoc", which the PPD writer stores in
// shell-path form (backslash escapes); a plain path is returned as it is.
QString plainPpdPath(const QString &ppdLoc);

// Percent-encodes a piece of a URI path: everything but the unreserved
// characters (and "/" when keepSlash).
QString encodeUriPath(const QString &text, bool keepSlash);

} // namespace UtilityMod
