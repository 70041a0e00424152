/* Holds a single function, f, without parameters or statements. */
int f(void) { }
