/* Holds the definition of f, with nothing in its body. */
int f(void) { }
