#pragma once

#include <QByteArray>
#include <QString>

// The four proxy settings that travel through the preferences file. Nothing
// in the application sets them from user input or opens a connection with
// them; they are carried from one run to the next.
namespace ProxySettings {
extern QString proxyAddress;
extern qint64 proxyPort;
extern QString proxyUsername;
extern QString proxyPassword; // read from old files, never written back

// Stores each byte b as 255 - b; its own inverse.
QByteArray EncryptDecrypt(const QByteArray &bytes);

void resetState();
} // namespace ProxySettings

namespace UtilityMod {
// main.prx in the support folder: one line of five "|"-separated fields
// (address, port, user name, an always empty password, start-up notice
// choice), byte-complemented, no line end. The file is reached from the
// opened support folder and never through a link: a link in its place is
// refused and left alone. Each returns why it did nothing (also logged), or
// empty text; a missing file or folder is no failure.
QString LoadPreferences();
QString SavePreferences();
} // namespace UtilityMod
