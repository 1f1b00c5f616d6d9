/*
 * vusb, vusbu, vusbl, vusbo: the suite's USB backends.
 *
 * They reach USB printers through the system's own usb backend, under a
 * scheme of their own (the program's file name, as CUPS runs backends):
 *
 *   - list mode (no arguments): runs the usb backend in list mode and prints
 *     its device lines with "usb://" replaced by "<scheme>://", so the URI
 *     keeps the serial= or location= value the usb backend gives the same
 *     printer, and the make-and-model, description, device ID and location
 *     fields stay as they were;
 *   - job mode (job id, user, title, copies, options [, file]): hands the job
 *     to the usb backend, with the device URI turned back into its usb form.
 *
 * The usb backend is taken from CUPS_SERVERBIN (set by the scheduler) or
 * from this machine's server-bin folder.
 */
#include <errno.h>
#include <libgen.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef CUPS_SERVERBIN_DEFAULT
#define CUPS_SERVERBIN_DEFAULT "/usr/lib/cups"
#endif

/* The scheme: the file name the program runs under, as for every backend. */
static const char *scheme_of(const char *argv0, char *buf, size_t size)
{
    const char *base = strrchr(argv0, '/');
    base = base ? base + 1 : argv0;
    snprintf(buf, size, "%s", base);
    return buf;
}

static void usb_backend_path(char *buf, size_t size)
{
    const char *serverbin = getenv("CUPS_SERVERBIN");
    if (!serverbin || !*serverbin)
        serverbin = CUPS_SERVERBIN_DEFAULT;
    snprintf(buf, size, "%s/backend/usb", serverbin);
}

/* List mode: the usb backend's lines under our scheme. */
static int list_devices(const char *scheme)
{
    char usb[PATH_MAX];
    usb_backend_path(usb, sizeof(usb));
    if (access(usb, X_OK) != 0) {
        fprintf(stderr, "DEBUG: %s: no usb backend at %s\n", scheme, usb);
        return 0;
    }
    /* The path comes from the environment: it is run as it is, one program
     * with no arguments, never handed to a shell that would read it. */
    int out[2];
    if (pipe(out) != 0) {
        fprintf(stderr, "DEBUG: %s: cannot run %s: %s\n", scheme, usb, strerror(errno));
        return 0;
    }
    fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        fprintf(stderr, "DEBUG: %s: cannot run %s: %s\n", scheme, usb, strerror(errno));
        close(out[0]);
        close(out[1]);
        return 0;
    }
    if (child == 0) {
        close(out[0]);
        if (dup2(out[1], STDOUT_FILENO) < 0)
            _exit(127);
        if (out[1] != STDOUT_FILENO)
            close(out[1]);
        char *const args[] = {usb, NULL};
        execv(usb, args);
        fprintf(stderr, "DEBUG: %s: cannot run %s: %s\n", scheme, usb, strerror(errno));
        _exit(127);
    }
    close(out[1]);
    FILE *in = fdopen(out[0], "r");
    if (!in) {
        close(out[0]);
        waitpid(child, NULL, 0);
        return 0;
    }
    char line[8192];
    while (fgets(line, sizeof(line), in)) {
        /* "<class> usb://..." : the URI is the second blank-separated field. */
        char *uri = strchr(line, ' ');
        if (!uri || strncmp(uri + 1, "usb://", 6) != 0)
            continue;
        *uri = '\0';
        printf("%s %s://%s", line, scheme, uri + 7);
    }
    fclose(in);
    while (waitpid(child, NULL, 0) < 0 && errno == EINTR) {
    }
    fflush(stdout);
    return 0;
}

/* Job mode: the usb backend prints the job to the printer of the usb URI. */
static int hand_off(const char *scheme, int argc, char **argv)
{
    const char *device = getenv("DEVICE_URI");
    if (!device || !*device)
        device = argv[0];
    const size_t prefix = strlen(scheme);
    if (strncmp(device, scheme, prefix) != 0 || strncmp(device + prefix, "://", 3) != 0) {
        fprintf(stderr, "ERROR: %s: device URI \"%s\" is not of this backend\n", scheme, device);
        return 1; /* CUPS_BACKEND_FAILED */
    }
    char usb_uri[4096];
    snprintf(usb_uri, sizeof(usb_uri), "usb%s", device + prefix);
    if (setenv("DEVICE_URI", usb_uri, 1) != 0)
        return 1;

    char usb[PATH_MAX];
    usb_backend_path(usb, sizeof(usb));
    char *args[8] = {usb_uri};
    for (int i = 1; i < argc && i < 7; ++i)
        args[i] = argv[i];
    args[argc < 7 ? argc : 7] = NULL;
    fprintf(stderr, "DEBUG: %s: handing the job to %s\n", scheme, usb);
    execv(usb, args);
    fprintf(stderr, "ERROR: %s: cannot run %s: %s\n", scheme, usb, strerror(errno));
    return 1;
}

int main(int argc, char **argv)
{
    char scheme[256];
    scheme_of(argv[0], scheme, sizeof(scheme));
    if (argc == 1)
        return list_devices(scheme);
    if (argc == 6 || argc == 7)
        return hand_off(scheme, argc, argv);
    fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", scheme);
    return 1;
}
