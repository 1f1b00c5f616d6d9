/*
 * The rastertovarnholt filters: CUPS filters (job id, user, title, copies,
 * options [, file]) that pass the job through unchanged, from the file or
 * from standard input to standard output. Every edition installs all of
 * them under their own names; the PPD names the one a queue uses.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 6 && argc != 7) {
        fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return 1;
    }
    int in = 0;
    if (argc == 7 && (in = open(argv[6], O_RDONLY)) < 0) {
        fprintf(stderr, "ERROR: cannot open %s: %s\n", argv[6], strerror(errno));
        return 1;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = read(in, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fprintf(stderr, "ERROR: read failed: %s\n", strerror(errno));
            return 1;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(1, buf + done, (size_t)(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                fprintf(stderr, "ERROR: write failed: %s\n", strerror(errno));
                return 1;
            }
            done += w;
        }
    }
    return 0;
}
