#if A
int (*p)()) };
#endif
int f(void) { }
