/* An #ifndef inside a body awaits its #define as an include guard's would:
   what the body delivers between the two lines makes it an ordinary group,
   still open below, so the heads after it are not checked. */
int first(void)
{
#ifndef GUARD
	counter = 1;		/* delivered before the #define */
#define GUARD
	return 0;
}
int twice(int a) { return a; }
int twice(long a) { return 0; }
