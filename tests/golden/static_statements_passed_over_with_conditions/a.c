/* Static statements inside and around #if groups, with -c and -w. */
#ifdef WIDE
static long width = 64;
static long wide(long a) { return a; }
long shown_wide(void) { }
#else
static int width;
static int narrow(int a);
int shown_narrow(void) { }
#endif
static inline int
unbalanced(void)
{
#if A
	if (width) {
#else
	{
#endif
	}
	return 0;
}
int after_unbalanced(void) { }
#if B
static char *names[] = { "a" };
#elif C
static void
only_c(a, b)
{
}
int shown_c(void) { }
#endif
static int cut(int a)
{
