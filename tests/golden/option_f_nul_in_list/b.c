/* Defines g, which takes no arguments and returns 1. */
int g(void) { return 1; }
