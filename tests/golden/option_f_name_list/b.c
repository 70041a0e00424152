/* Defines g, which takes no arguments and returns 0. */
int g(void) { return 0; }
