/*
 * vdri: prints through a local queue that another program has set up (the
 * printer vendor's ZSB queues). Its device URI names the queue:
 *
 *     vdri://ZZZ?Loc=<queue>&Opt=BYVG
 *
 * In job mode it submits the job file (or its standard input) to that queue
 * unchanged with lp, as raw data. In list mode it reports nothing: the
 * queues it reaches are listed from CUPS itself.
 */
#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#ifndef LP_PATH
#define LP_PATH "/usr/bin/lp"
#endif

static int hexval(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = tolower(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

/* The value of "Loc=" in the query, percent-decoded; 0 when there is none
 * or it is not a queue name CUPS accepts (no blanks, "/", "#" or controls). */
static int queue_of(const char *uri, char *out, size_t size)
{
    const char *query = strchr(uri, '?');
    if (!query)
        return 0;
    const char *p = query + 1;
    while (p && *p) {
        if (strncasecmp(p, "Loc=", 4) == 0) {
            p += 4;
            size_t n = 0;
            while (*p && *p != '&' && n + 1 < size) {
                int c = (unsigned char)*p;
                if (c == '%' && hexval(p[1]) >= 0 && hexval(p[2]) >= 0) {
                    c = hexval(p[1]) * 16 + hexval(p[2]);
                    p += 2;
                }
                if (c <= ' ' || c == 127 || c == '/' || c == '#')
                    return 0;
                out[n++] = (char)c;
                ++p;
            }
            out[n] = '\0';
            return n > 0;
        }
        p = strchr(p, '&');
        if (p)
            ++p;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 1)
        return 0;
    if (argc != 6 && argc != 7) {
        fprintf(stderr, "Usage: vdri job-id user title copies options [file]\n");
        return 1;
    }
    const char *device = getenv("DEVICE_URI");
    if (!device || !*device)
        device = argv[0];
    char queue[256];
    if (!queue_of(device, queue, sizeof(queue))) {
        fprintf(stderr, "ERROR: vdri: no queue in device URI \"%s\"\n", device);
        return 1;
    }
    char copies[32];
    snprintf(copies, sizeof(copies), "%d", atoi(argv[4]) > 0 ? atoi(argv[4]) : 1);
    char *args[12];
    int n = 0;
    args[n++] = "lp";
    args[n++] = "-d";
    args[n++] = queue;
    args[n++] = "-n";
    args[n++] = copies;
    args[n++] = "-o";
    args[n++] = "raw";
    args[n++] = "--";
    if (argc == 7)
        args[n++] = argv[6];
    args[n] = NULL;
    fprintf(stderr, "DEBUG: vdri: handing the job to queue %s\n", queue);
    execv(LP_PATH, args);
    fprintf(stderr, "ERROR: vdri: cannot run %s: %s\n", LP_PATH, strerror(errno));
    return 1;
}
