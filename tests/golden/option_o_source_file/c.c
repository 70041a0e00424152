/* Defines h, which takes no arguments and returns 0. */
int h(void) { return 0; }
