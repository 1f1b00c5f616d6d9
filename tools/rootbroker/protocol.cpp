// The broker's side of its pipes to Cardovel and of the system's log.
#include "protocol.h"

#include "pathpolicy.h"
#include "rootfs.h"

#include <cerrno>
#include <cstdio>
#include <syslog.h>
#include <unistd.h>

namespace broker {

int readRequest(std::vector<std::string> *words)
{
    // Read as cardovel-rootfs serve reads its own requests.
    return rootfs::readRequest(words);
}

bool writeAll(const char *data, size_t size)
{
    // A pipe may take only part of the bytes, so the rest is offered again; a size of zero
    // succeeds without a write.
    while (size > 0) {
        const ssize_t n = ::write(1, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool frame(char kind, const char *data, size_t size)
{
    // Five bytes of output go out as "o 5", a line feed and the five bytes; nothing marks their
    // end, so the length must be exact.
    const std::string head = std::string(1, kind) + ' ' + std::to_string(size) + '\n';
    return writeAll(head.data(), head.size()) && writeAll(data, size);
}

bool sendStatus(int status)
{
    const std::string line = "s " + std::to_string(status) + '\n';
    return writeAll(line.data(), line.size());
}

std::string shown(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &word : words) {
        if (!text.empty())
            text += ' ';
        size_t n = 0;
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for negative
        // values and escaped.
        for (const unsigned char c : word) {
            if (++n > 300) {
                text += "...";
                break;
            }
            // The backslash is escaped too, so a word that spells out \x0a differs from one
            // holding a line feed.
            if (c < 0x20 || c == 0x7f || c == '\\') {
                char escaped[8];
                snprintf(escaped, sizeof escaped, "\\x%02x", c);
                text += escaped;
            } else {
                text += char(c);
            }
        }
    }
    return text;
}

void note(int priority, const std::string &text)
{
    syslog(priority, "user %u: %s", unsigned(setup().user), text.c_str());
    // Graver priorities have lower numbers: LOG_ERR (3) passes, LOG_INFO (6) does not.
    if (priority <= LOG_WARNING) {
        const std::string line = "cardovel-root-broker: " + text + "\n";
        if (::write(2, line.data(), line.size()) < 0) {
            // Nothing more to do: the system's log has it.
        }
    }
}

} // namespace broker
