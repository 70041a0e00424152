/* Static statements of every plain kind, and what follows each. */
static int counter;
int after_variable(void) { }
static const struct ops table = { .open = 0, .close = 0 };
int after_initializer(void) { }
static char *names[NAMES] = { "a", "b" };
int after_brackets(void) { }
static void declared(int a, char *b);
int after_declaration(void) { }
static unsigned long *
defined(a, b, c)
{
	return 0;
}
int after_old_style_list(int x) { }
#if A
static inline int in_a_group(void) { return 1; }
int under_a(void) { }
#endif
static inline int in_body_groups(void)
{
#if A
	return 1;
}
#else
	return 0;
}
#endif
int after_groups(void) { }
#define MAKE(n) int n(void)
static int MAKE(made) { }
static int sizeof(x) { }
int after_macro_and_statement_word(void) { }
static int cut(int a)
{
