/*
 * Halvorn, the helper application that the launch agent runs at load and
 * once a day. It reports that it ran, with the time, and ends.
 */
#include <stdio.h>
#include <time.h>

int main(void)
{
    char when[64] = "";
    const time_t now = time(NULL);
    struct tm local;
    if (localtime_r(&now, &local))
        strftime(when, sizeof(when), "%Y-%m-%d %H:%M:%S", &local);
    printf("Halvorn 6.0.0: helper of Cardovel ran at %s\n", when);
    return 0;
}
