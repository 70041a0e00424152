/* Defines f, which takes no arguments and returns 0. */
int f(void) { return 0; }
