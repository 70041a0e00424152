/* A lone definition of f, head and empty braces on one line. */
int f(void) { }
