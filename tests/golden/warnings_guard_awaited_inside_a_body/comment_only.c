/* The same with only a comment between the two lines: a guard, which
   stands for no group, so the second prototype is told about. */
int first(void)
{
#ifndef GUARD
	/* nothing delivered before the #define */
#define GUARD
	return 0;
}
int twice(int a) { return a; }
int twice(long a) { return 0; }
