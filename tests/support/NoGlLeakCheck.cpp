// Linked into test programs that open a GL context. The system's GL driver
// is unloaded at exit still holding allocations of its own, which the leak
// checker would pin on us; every other check of the sanitizers stays on.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
