/* FAST and MOTIF choose which macro calls make functions. */
#define DEFINE_GETTER(n) int get_##n(void) { return n; }
#define CALLBACK(name) void name(int w)
#ifdef FAST
/* Expands to int get_fast(void) { return fast; }, complete without a semicolon. */
DEFINE_GETTER(fast)
#else
DEFINE_GETTER(slow)
int slow_only(void) { return 1; }
#endif
#ifdef MOTIF
CALLBACK(motif_cb) { }
#else
static CALLBACK(plain_cb) { }
#endif
int after(void) { return 0; }
