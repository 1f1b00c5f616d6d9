// Test double of a real CUPS backend. zelt94 execs it in place of ipp,
// socket, etc.; it writes what it was given to $ZELT_REC_FILE (one argv
// entry per line, then DEVICE_URI) and the job it read to $ZELT_REC_FILE.job.
// $ZELT_REC_DELAY_MS makes it wait before reading the job, as a slow printer
// connection would.

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *rec = getenv("ZELT_REC_FILE");
    if (!rec)
        return 2;
    if (const char *delay = getenv("ZELT_REC_DELAY_MS"))
        usleep(useconds_t(atoi(delay)) * 1000);

    // Like every CUPS backend: the job file argument, or standard input.
    const int in = argc >= 7 ? open(argv[6], O_RDONLY) : 0;
    char jobPath[4096];
    snprintf(jobPath, sizeof jobPath, "%s.job", rec);
    FILE *job = fopen(jobPath, "wb");
    if (in >= 0 && job) {
        char buf[4096];
        ssize_t n;
        while ((n = read(in, buf, sizeof buf)) > 0)
            fwrite(buf, 1, size_t(n), job);
    }
    if (job)
        fclose(job);

    FILE *out = fopen(rec, "w");
    if (!out)
        return 2;
    for (int i = 0; i < argc; ++i)
        fprintf(out, "argv[%d]=%s\n", i, argv[i]);
    const char *uri = getenv("DEVICE_URI");
    fprintf(out, "DEVICE_URI=%s\n", uri ? uri : "(unset)");
    fprintf(out, "opened=%s\n", in >= 0 ? "yes" : "no");
    fclose(out);
    return 0;
}
