/* int g(void) { } */
int f(void) { }
