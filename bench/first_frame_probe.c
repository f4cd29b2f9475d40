/* Preloaded into the game by bench_startup: after the first frame is shown (the first buffer swap,
   the first copy of back-buffer regions to the screen, or the first update of the window's surface
   when the CPU draws) it writes the monotonic clock,
   "SECONDS.NANOSECONDS\n", to the file descriptor named by HORSECARE_FIRST_FRAME_FD. Everything
   else passes straight through to SDL and GLX. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef void (*SwapFn)(SDL_Window*);
typedef void (*CopyFn)(void*, unsigned long, int, int, int, int);
typedef void (*(*ProcFn)(const unsigned char*))(void);

static void report(void) {
    static int reported = 0;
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

void SDL_GL_SwapWindow(SDL_Window* window) {
    static SwapFn real = NULL;
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    report();
}

typedef int (*UpdateRectsFn)(SDL_Window*, const void*, int);
int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const void* rects, int count) {
    static UpdateRectsFn real = NULL;
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    const int result = real ? real(window, rects, count) : -1;
    report();
    return result;
}

static CopyFn realCopy = NULL;

static void copySubBuffer(void* display, unsigned long drawable, int x, int y, int w, int h) {
    if (realCopy) realCopy(display, drawable, x, y, w, h);
    report();
}

/* The region copy is looked up by name; hand out the reporting one. */
void (*glXGetProcAddressARB(const unsigned char* name))(void) {
    static ProcFn real = NULL;
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "glXGetProcAddressARB");
    void (*fn)(void) = real ? real(name) : NULL;
    if (fn && strcmp((const char*)name, "glXCopySubBufferMESA") == 0) {
        *(void**)(&realCopy) = *(void**)(&fn);
        return (void (*)(void))copySubBuffer;
    }
    return fn;
}
