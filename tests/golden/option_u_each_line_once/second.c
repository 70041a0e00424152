/* Gives the same head of g on two lines. */
int g(void) { }
int g(void) { }
