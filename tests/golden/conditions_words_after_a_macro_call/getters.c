/* Either branch ends in storage words that the head of shared, after the #endif, completes. */
#define DEFINE_GETTER(n) int get_##n(void) { return n; }
#ifdef FAST
DEFINE_GETTER(fast)
static inline
#else
DEFINE_GETTER(slow)
extern
#endif
int shared(void) { return 0; }
int after(void) { return 1; }
