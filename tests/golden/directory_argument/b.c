/* Defines g, which takes no parameters and has an empty body. */
int g(void) { }
