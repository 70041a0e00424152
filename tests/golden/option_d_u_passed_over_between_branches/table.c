/* The branch decided false between two branches read is passed over as
   if it were not there: the first branch leaves its brace open, so the
   #else is an alternative that -c passes over, and the braces balance. */
static const struct bits table[] = {
#ifdef LARGE
	{ 1, "large",
#elif ARCH >= 6
	{ 2, "six",
#else
	{ 3, "old",
#endif
	}, { 0 }
};

int after_the_table(void) { return 0; }

/* Nothing is left open by the branch read: the #else is read too. */
#ifdef LARGE
int large(void) { return 1; }
#elif defined(WIDE)
int wide(void) { return 2; }
#else
int narrow(void) { return 3; }
#endif
