__attribute__((noreturn)) void die(const char *m) { }
__declspec(dllexport) int w(int q) { }
int __attribute__ ((unused)) g(int y) { }
__attribute__((x)) f(void) { }
__attribute__((visibility("default"))) int vis(void) { }
__attribute__ ((section ('s'))) int sect(void) { }
__attribute((cold)) inline int h(void) { }
__attribute__((x)) (void) skipped;
static __attribute__((x)) int hidden(void) { }
int __attribute__ plain(void) { }
__attribute__((a; b, static = {}, })) int t(void) { }
__declspec(noinline) __attribute__((hot, used)) int two(int a) { }
[[noreturn]] void z(void) { }
int after(void) { }
