void (*sig(int s, void (*h)(int)))(int) { return h; }
static int (*pick(int k))(void) { return 0; }
int (*fp)(int);
int table[2] = { 0 };
int f ARGS((int a)) { }
int plain(int a) { }
boolean bf(c) boolean c; { }
typedef char known;
int ok(c, n, p, q, k) char c; size_t n; boolean *p; uint32_t q; known k; { }
int dup(int a) { }
int dup(long a) { }
int dup(int a) { }
#if Y
int d2(int a) { }
#else
int d2(long a) { }
#endif
int h(void) {
#ifdef BALANCED
  if (x) { a(); }
#else
  if (y) { b(); }
#endif
}
#if X
int g(void) {
#else
int g(int a) {
#endif
  return 0;
}
