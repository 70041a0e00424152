static void die(const char *e, ...) __attribute__((format(printf, 1, 2)));
int after_die(void) { }
int renamed(void) __asm__("x");
int after_asm(void) { }
void nothrow(void) __THROW;
int after_throw(void) { }
int like(const char *f, ...) PRINTF_LIKE(1, 2);
int after_like(void) { }
int f(void) __attribute__((x)); int g(void) { }
void err(int e, const char *f, ...) err(e, f, va_alist) int e; char *f; va_dcl { }
int t[(N+1)*2] = {0};
int after_table(void) { }
int k(void) __attribute__((unused)) { return 0; }
int m(void) X } int n(void) { }
int p(void), q(void);
int r(void) register , (s);
int after_r(void) { }
