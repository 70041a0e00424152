int f(int a, char *b) { return a; }
