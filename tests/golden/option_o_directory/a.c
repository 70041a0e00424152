/* Defines f with a void list and an empty body. */
int f(void) { }
