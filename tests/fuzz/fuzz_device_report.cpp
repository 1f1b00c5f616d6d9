// zelt94's device report for a service whose name, UUID and TXT record come
// from the network, read back by libcups' URI parser and by Cardovel's
// reader of the backend's lines: every reported line must name the same
// service on the way back.
#include "FuzzSupport.h"
#include "Listings.h"
#include "discovery.h"
#include "dnssd.h"

#include <cups/backend.h>
#include <cups/http.h>

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// The device line as libcups writes it: standard output is a memory file.
std::string reportLine(const char *uri, const zelt::Device &device)
{
    static int fd = -1;
    if (fd < 0) {
        fd = memfd_create("device-report", 0);
        dup2(fd, STDOUT_FILENO);
    }
    std::fflush(stdout);
    if (ftruncate(STDOUT_FILENO, 0) != 0 || lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
        fuzz::fail("memory file");
    cupsBackendReport("network", uri, device.makeModel ? device.makeModel->c_str() : nullptr,
                      device.name.c_str(), device.deviceId ? device.deviceId->c_str() : nullptr, nullptr);
    std::fflush(stdout);
    std::string line(size_t(lseek(STDOUT_FILENO, 0, SEEK_CUR)), '\0');
    if (pread(STDOUT_FILENO, line.data(), line.size(), 0) != ssize_t(line.size()))
        fuzz::fail("memory file read");
    return line;
}

bool printableAscii(const std::string &text)
{
    for (const unsigned char c : text)
        if (c < 0x20 || c >= 0x7f)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool shared = in.ConsumeBool();
    const bool withUuid = in.ConsumeBool();
    const std::string name = in.ConsumeRandomLengthString(300);
    const std::string uuid = in.ConsumeRandomLengthString(100);
    const std::vector<uint8_t> txt = in.ConsumeRemainingBytes<uint8_t>();

    cups_array_t *table = zelt::newDeviceTable();
    zelt::Device *device = zelt::getDevice(table, name.c_str(), "_ipp._tcp.", "local.");
    zelt::applyTxt(*device, txt.data(), txt.size());
    device->sharedByCups = shared;
    if (withUuid)
        device->uuid = uuid;

    const std::optional<std::string> uri = zelt::deviceUri("zelt94", *device);
    if (uri) {
        char scheme[64], user[64], host[1024], resource[1024];
        int port = 0;
        if (httpSeparateURI(HTTP_URI_CODING_ALL, uri->c_str(), scheme, sizeof scheme, user, sizeof user, host,
                            sizeof host, &port, resource, sizeof resource)
                < HTTP_URI_STATUS_OK
            || zelt::unquote(device->fullName) != host)
            fuzz::fail("URI does not read back to its host", QByteArray::fromStdString(*uri));
        for (const unsigned char c : *uri)
            if (c <= 0x20 || c >= 0x7f || c == '"')
                fuzz::fail("URI is not one plain word", QByteArray::fromStdString(*uri));

        const std::string line = reportLine(uri->c_str(), *device);
        const QList<UtilityMod::BackendDevice> read =
            UtilityMod::readBackendDevices(QString::fromUtf8(line.data(), qsizetype(line.size())), "zelt94");
        if (read.size() != 1 || read.first().uri != QString::fromStdString(*uri))
            fuzz::fail("Cardovel does not read the device line back", QByteArray::fromStdString(line));
        // A plain name comes back as the row's text.
        const QString name16 = QString::fromLatin1(device->name.c_str()).trimmed();
        if (printableAscii(device->name) && read.first().rowText != name16 + QStringLiteral(" - Using Bonjour"))
            fuzz::fail("row does not name the service", QByteArray::fromStdString(line));
    } else if (3 * (zelt::unquote(device->fullName).size() + uuid.size()) + 32 < 1024) {
        // Only a name too long for the URI, even with every byte encoded,
        // may be refused.
        fuzz::fail("no URI for a service name", QByteArray::fromStdString(device->fullName));
    }

    delete device;
    cupsArrayDelete(table);
    return 0;
}
