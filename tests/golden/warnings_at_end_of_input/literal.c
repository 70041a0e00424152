int f(void) { "open
