/* Varies heads with pointers, arrays, callbacks, attributes and macro words, where spacing can
   differ. */
void *alloc(size_t size) { return 0; }
int f(int a, char **argv) { return 0; }
void on(int (*cb)(int), ...) { }
char *names(char s[10]) { return 0; }
int g(int idx UNUSED, char *p UNUSED) { return 0; }
int h(UNUSED(x), int b) { return b; }
__attribute__((noreturn)) void die(void) { }
/* As old-style parameters, a arrives as int and b as double. */
int k(a, b) char a; float b; { return 0; }
#define CALLBACK(name) void name (Widget w)
CALLBACK (menubar_cb) { }
static *q(void) { return 0; }
int (*getfp(void))(int) { return 0; }
