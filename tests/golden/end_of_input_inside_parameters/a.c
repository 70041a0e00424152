int g(void) { }
int f(int a,
