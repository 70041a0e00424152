/* Covers typed, empty and old-style lists, a plain declaration and an undeclared parameter. */
int f(int a, char *b) { return a; }
f() { }
int f(void);
long g(a, b) char a; int *b; { }
h(x, y) register int x, y; { }
k(c) unsigned char c; { }
char *f(int a, char *b) { return b; }
main() { }
long g(x, s) char *s; { }
