// Run-time options of the address sanitizer for every suite.

// OpenGL drawing, on a display or offscreen, runs Mesa's software driver, whose threads
// use dynamic thread storage. The sanitizer's record of that storage can go stale, and its
// leak checker then crashes at exit walking it ("Tracer caught signal 11"), now and then
// and more often on a crowded machine. Without the record the checker skips that storage.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
