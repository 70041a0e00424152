/* Puts UNUSED after a parameter, in a typed list and in an old-style declaration. */
int g(int idx UNUSED, char *p) { return 0; }
int none() { return 0; }
long old(a, b) int a UNUSED; char *b; { return a; }
