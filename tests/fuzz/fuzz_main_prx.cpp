// main.prx, the preferences file in the shared support folder, loaded at
// every start.
#include "App.h"
#include "FuzzSupport.h"
#include "Preferences.h"

#include <QDir>
#include <QFile>

namespace {
QString g_file;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString root = fuzz::startQt();
    const QString folder = root + QStringLiteral("/Library/Application Support/Varnholt/");
    QDir().mkpath(folder);
    g_file = folder + QStringLiteral("main.prx");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(g_file);
    // The input is the plain text: the file holds it byte-complemented, so
    // the dictionary's numbers and separators reach the reader as they are.
    const QByteArray stored = ProxySettings::EncryptDecrypt(fuzz::bytes(data, size));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(stored) != qint64(size))
        fuzz::fail("cannot write main.prx");
    file.close();
    ProxySettings::resetState();
    UtilityMod::LoadPreferences();
    return 0;
}
