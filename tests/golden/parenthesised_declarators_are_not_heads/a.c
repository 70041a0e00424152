/* Sets pointers to functions, single, in arrays or with initialisers, among real definitions that
   they resemble. */
int (*fp)(int);
int x;
int g(void) { }
int h(void) { }
/* The inner list (void) belongs to getfp, so this is a function that returns a pointer to
   function. */
int (*getfp(void))(int) { return 0; }
static char *(*l_getenv)(const char *name);
static char *no_getenv(const char *name) { return 0; }
int (*oldhup)();
main(argc, argv) int argc; char **argv; { return 0; }
void (*handlers[4])(int) = {0};
int after_array(void) { return 1; }
static void (*on_exit_hook)(void) = 0;
double (*math_table[])(double) = { 0, 0 };
int (*sig(int s, void (*h)(int)))(int) { return 0; }
long after_sig(long v) { return v; }
int (*cmp)(const void *, const void *), count;
int last(int (*f)(int), int v) { return f(v); }
