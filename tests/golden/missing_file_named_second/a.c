/* Holds one definition, f, with a void list and empty body. */
int f(void) { }
