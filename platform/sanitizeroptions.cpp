// Linked into every executable of a sanitizer build only. D-Bus and
// Fontconfig are built without frame pointers: with the fast unwinder a leak's
// stack ends at their first frame, unnamed, and the suppressions in
// tests/lsan.supp could name only whole libraries. ASAN_OPTIONS from the
// environment still override this.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
