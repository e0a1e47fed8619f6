/* Preloaded into the client by the end-to-end tests (LD_PRELOAD): each save
 * the client finishes, the rename of its temporary file over the file it
 * replaces, first waits NEMRA_SLOW_SAVES_MS milliseconds, as on a slow disk,
 * so that a test can send a signal while the exit's saves run. Each wait is
 * told on standard error first ("slow save"). The record of the world's
 * folder and the remembered choice of the world, written once when a world
 * first plays, are no such saves and go at once. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int rename(const char* From, const char* To)
{
    static int (*Real)(const char*, const char*);
    if (Real == NULL)
        Real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    const char* Delay = getenv("NEMRA_SLOW_SAVES_MS");
    if (Delay != NULL && From != NULL && strstr(From, ".nemra-tmp-") != NULL &&
        strstr(From, "/.World.cfg.") == NULL && strstr(From, "/.LastWorld.cfg.") == NULL)
    {
        static const char Told[] = "slow save\n";
        if (write(2, Told, sizeof(Told) - 1) < 0)
        {
        }
        const long Milliseconds = atol(Delay);
        struct timespec Left = {Milliseconds / 1000, (Milliseconds % 1000) * 1000000L};
        /* A signal to the client does not cut the wait short. */
        while (nanosleep(&Left, &Left) != 0 && errno == EINTR)
        {
        }
    }
    return Real(From, To);
}
