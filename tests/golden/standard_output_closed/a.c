/* Holds one function, f, which takes no arguments and does nothing. */
int f(void) { }
