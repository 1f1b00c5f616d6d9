#pragma once

#include <QByteArray>
#include <QString>

// The network configuration of a ZPL printer: the command text the wizard's
// entries turn into, the pre-shared key of a WPA network, and the raw send
// to the printer's queue. No widgets: the wizard reads its controls into
// NetworkEntries and shows what comes back.
namespace NetConfig {

// What the wizard's controls hold when the user presses Setup.
struct NetworkEntries {
    bool wired = true;          // NetType "Wired/Ethernet"; else wireless
    bool internalServer = true; // ServTypRad "Internal …"; else external
    bool dhcp = true;           // IPTypeRad "DHCP"; else static
    QString ipAddress;          // the three address entries' StringValue
    QString subnetMask;
    QString gateway;
    QString hostName;           // HostFld, as typed
    int clientIdEnabled = 0;    // ClientIDEnPop row: 0 "Off", 1 "On"
    int clientIdType = 0;       // ClientIDTypPop row: 0 MAC, 1 ASCII, 2 HEX
    QString clientIdPrefix;     // as typed
    QString clientIdSuffix;
    QString essid;              // WIFISSIDFld, as typed
    QString securityMode;       // WIFISecModePop row text
    int wepIndex = 0;           // WIFIwepindPop row
    QString authType;           // WIFIAuthTypPop row text
    bool hexKeys = true;        // WIFIKeyStorageRad "Hex"; else "String"
    QString key1;               // WEP key 1, or the WPA pass phrase
    QString key2;
    QString key3;
    QString key4;
};

struct NetworkBuild {
    bool ok = false;
    QString commands; // CR LF lines; holds the key, so it is never logged
    QString message;  // why nothing can be sent
};

// The configuration format, the save format and, for Wi-Fi, the four
// Set-Get-Do lines, each line ending with CR LF. Refused with a message
// (and nothing built) for a printer language other than ZPL ("Z"), a static
// address that is not four numbers 0 to 255 ("You have empty fields" when
// one is left empty), a WPA pass phrase that is not 8 to 63 printable ASCII
// characters, and text that would start a new command or split a parameter
// (^, ~, a comma or a control character) in any field that goes in as text.
NetworkBuild MakeNetworkSettings(const NetworkEntries &entries, const QString &language);

// The checks of the wizard's pages, each where its fields are typed (the
// build above runs them again): why the entries of the address page (the
// static addresses, the host name, the client identifier) or of the
// wireless page (the ESSID, the WEP keys or the pass phrase) cannot be
// sent, in one message that says what the field takes; "" when they can.
QString addressPageProblem(const NetworkEntries &entries);
QString wirelessPageProblem(const NetworkEntries &entries);

// The printer keeps a host name (ZPL's system name, ^NN) of at most 17
// characters, and an ESSID is at most 32 bytes (IEEE 802.11).
constexpr int kMostHostNameCharacters = 17;
constexpr int kMostEssidBytes = 32;

// The bytes sent to the printer: for model code 78 the control-prefix header
// (DLE "CT~~CD,~CC^~CT~" CR LF) and an empty line first, then the commands
// and one more CR LF.
QByteArray networkJob(const QString &commands, bool model78);

// The WPA pre-shared key: PBKDF2-HMAC-SHA1 of the pass phrase with the ESSID
// as salt, 4096 rounds, 32 bytes, as 64 lower-case hexadecimal digits.
QString calculatepsk(const QString &essid, const QString &passPhrase);

// Sends a job raw to the queue as the user, straight to the scheduler (no
// file of ours holds the key), and has the scheduler purge the job, files
// and history, once it has finished (JobPurge.h); a job that has not left
// when the application quits is taken back. False with the reason in error
// when the scheduler does not take the job.
bool sendRaw(const QString &queue, const QByteArray &job, QString *error = nullptr);

} // namespace NetConfig
