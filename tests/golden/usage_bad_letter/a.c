/* Defines f, a function without parameters or statements. */
int f(void) { }
