// Sanitizer defaults built into every program of a sanitizer build. They
// matter most for the children the tests start, which run with an empty
// environment; scripts/test sets ASAN_OPTIONS for the test processes.
//  - detect_leaks=0: the leak scan at exit reads /proc, which the locked
//    reader may not open; leaks are checked in the test processes instead.
//  - max_allocation_size_mb=1024: stands in for the reader's RLIMIT_AS,
//    which a sanitized process cannot run under; half its 2 GiB, because
//    sanitized memory costs several times the time to fill.
//  - handle_segv=0: a crash ends the child with its signal, as in a normal
//    build, instead of a report the locked reader could not finish.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:max_allocation_size_mb=1024:handle_segv=0";
}
