int f(void) { }
/* open
int g(void) { }
