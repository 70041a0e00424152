/* Defines f with a void parameter list and an empty body. */
int f(void) { }
