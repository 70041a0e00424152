/* Holds one definition, g, with a void list and empty body. */
int g(void) { }
