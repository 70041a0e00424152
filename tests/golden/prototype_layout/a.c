*f(void) { }
/* With no type word, g returns int; static keeps it internal. */
static g(void) { }
char *name(const char *s) { }
unsigned long long big(unsigned x, struct tag *t) { }
int cb(int (*cmp)(), char buf[10], int _x, int 2d) { }
