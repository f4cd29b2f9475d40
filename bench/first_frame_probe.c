/* Preloaded into the game by bench_startup: after the first buffer swap (the first frame on the
   screen) it writes the monotonic clock, "SECONDS.NANOSECONDS\n", to the file descriptor named by
   HORSECARE_FIRST_FRAME_FD. Everything else passes straight through to SDL. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef void (*SwapFn)(SDL_Window*);

void SDL_GL_SwapWindow(SDL_Window* window) {
    static SwapFn real = NULL;
    static int reported = 0;
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    if (reported) return;
    reported = 1;
    const char* fd = getenv("HORSECARE_FIRST_FRAME_FD");
    if (!fd) return;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    char line[64];
    const int n = snprintf(line, sizeof line, "%lld.%09ld\n", (long long)ts.tv_sec, ts.tv_nsec);
    if (n > 0 && write(atoi(fd), line, (size_t)n) < 0) return;
}
