/* Ends after the old-style declaration of a, before a body for f opens. */
int g(void) { }
int f(a) int a;
