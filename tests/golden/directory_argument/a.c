/* Holds one definition, without parameters and with an empty body. */
int f(void) { }
