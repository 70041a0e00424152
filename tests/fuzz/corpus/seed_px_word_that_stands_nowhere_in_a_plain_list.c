int f(int a, char *b) { return a; }
int g() { return 0; }
