// The job copy with its marker line: any job bytes CUPS hands the backend.
#include "jobhandoff.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string readAll(int fd)
{
    std::string out(size_t(lseek(fd, 0, SEEK_END)), '\0');
    if (pread(fd, out.data(), out.size(), 0) != ssize_t(out.size()))
        std::abort();
    return out;
}

// The copy is the job itself, or the job with "%%%%{}" and the first line's
// own line end inserted right after a first line that ends within the head
// and holds no zero byte. (The job may hold the marker text itself.)
bool soundCopy(const std::string &job, const std::string &copy)
{
    if (copy == job)
        return true;
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        const std::string line = "%%%%{}" + eol;
        for (size_t k = eol.size(); k <= zelt::kHeadSize && k <= job.size(); ++k) {
            if (job.compare(k - eol.size(), eol.size(), eol) != 0 || job.substr(0, k).find('\0') != std::string::npos)
                continue;
            if (copy == job.substr(0, k) + line + job.substr(k))
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int in = memfd_create("job", 0);
    const int out = memfd_create("copy", 0);
    if (in < 0 || out < 0 || write(in, data, size) != ssize_t(size) || lseek(in, 0, SEEK_SET) != 0)
        std::abort();
    const bool written = zelt::copyWithMarker(in, out);
    const std::string job(reinterpret_cast<const char *>(data), size);
    const std::string copy = readAll(out);
    close(in);
    close(out);
    if (!written || !soundCopy(job, copy)) {
        std::fprintf(stderr, "job of %zu bytes copied as %zu bytes\n", job.size(), copy.size());
        std::abort();
    }
    return 0;
}
