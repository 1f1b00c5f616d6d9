#pragma once

#include <QString>
#include <optional>

// The network address check of the wizard's network page and the import
// window: one TCP connection attempt to the typed address on the port of
// the chosen protocol, and the mark that shows its outcome.
namespace AddressCheck {

// Outcome texts of checkconnection, as callers match them.
inline constexpr char kOpen[] = "Open TCP Port";
inline constexpr char kSocketError[] = "Socket Error";
inline constexpr char kTimedOut[] = "No connection "; // the trailing blank is part of it
inline constexpr char kLost[] = "No connection";
// The address cannot be one (a dotted number with a part above 255, a
// character no host name has): nothing is sent.
inline constexpr char kMalformed[] = "Malformed Address";
// The name did not resolve to an address.
inline constexpr char kNotFound[] = "Host Not Found";
// The limit of one attempt: 300 ticks of 1/60 s.
inline constexpr int kLimitMs = 5000;

// The returned text when the protocol has no port to probe (SMB).
inline constexpr char kCannotCheck[] = "Cannot check availibility of printer";

// Whether a host text cannot name a host: empty, a dotted number that is no
// IPv4 address ("300.1.2.3", "10.0.0"), a text with colons that is no IPv6
// address, or a name with a character or label that DNS names do not have.
bool isMalformedHost(const QString &host);

// One TCP connection attempt to host:port within the limit; a malformed
// host gives kMalformed without any attempt. The port text
// counts by its leading decimal number (0 when it has none, or when that is
// no port number). Blanks around the host are not part of it: the network
// printer chooser used to leave one after the address.
QString checkconnection(const QString &host, const QString &portText, int limitMs = kLimitMs);

// The port of a port text: its leading decimal digits, 0 when none or when
// they name no port (above 65535).
int leadingPort(const QString &portText);

// The RAW protocol's port field: why its text is no TCP port (a whole
// number from 1 to 65535), quoting it, or "" when it is one. An empty field
// is no port either: the field has no "Use Default" for RAW.
QString rawPortProblem(const QString &portText);
// What stands beside the port field while its text is no port; the tooltip
// there holds rawPortProblem's sentence.
inline constexpr char kRawPortHint[] = "\u2717 Type a port from 1 to 65535.";

// The address field cut into the host and the typed port: "[v6]:port" and
// "[v6]" give the address inside the brackets; a bare IPv6 address is the
// host, with no port; anything else is cut at ":".
struct Address {
    QString host; // the text before the first ":" (the whole text without one)
    QString port; // between the first and second ":", "" without one
};
Address splitAddress(const QString &addressField);

// The port text to probe for a protocol row, or none for a protocol that
// cannot be probed: RAW takes the queue field, IPP 631, LPD and the print
// server the typed port or 515.
std::optional<QString> portForProtocol(const QString &protocol, const QString &addressField,
                                       const QString &queueField);

// What the mark shows for an outcome.
struct Mark {
    bool ok = false;  // the tick; otherwise the warning picture
    QString helpText; // also what the check returns
};
Mark markForOutcome(const QString &outcome);

} // namespace AddressCheck
