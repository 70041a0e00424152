/* Mixes heads that omit the base type, which is then int, with heads that spell one. */
static f() { return 0; }
static *g(x) char x; { return 0; }
*h() { return 0; }
k() { return 0; }
static const volatile *q(void) { return 0; }
static unsigned u(void) { return 0; }
register T *t(void) { return 0; }
