/* Holds one definition without parameters; its body is empty. */
int f(void) { }
