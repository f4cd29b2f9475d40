// Linked into sanitizer builds: the sanitizers' defaults, and leaks inside system libraries
// (SDL's D-Bus and X11 use, Mesa's GL drivers, audio clients) that allocate once per process and
// never free. Not ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __asan_default_options();

// The leak check must not follow the dynamic TLS blocks it records through __tls_get_addr: after
// the GL driver's modules have come and gone (a window closed, video shut down at exit) a stale
// record can give a bogus range, and scanning it crashes the checker ("Tracer caught signal 11").
// Our own thread-local data is static TLS of the executable and is still scanned.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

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
