// Linked into sanitizer builds: leaks inside system libraries (SDL's D-Bus and X11 use, Mesa's
// GL drivers, audio clients) that allocate once per process and never free. Not ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libX11-xcb.so\n"
           "leak:libxcb.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libfontconfig.so\n"
           "leak:libpulse.so\n"
           "leak:libasound.so\n";
}
