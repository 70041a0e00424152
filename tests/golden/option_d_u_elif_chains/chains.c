/*
 * Guards functions with an #elif chain, nested groups and an #elifndef.
 */
#if A
int a1(void) { }
#elif B
int b1(void) { }
#elif C
int c1(void) { }
#else
int else1(void) { }
#endif
#ifdef OUTER
#ifndef INNER
/* The function after, outside these groups, relies on this typedef. */
typedef char narrow;
int inner_not(n) narrow n; { }
#else
int inner(void) { }
#endif
#endif
int after(c) narrow c; { }
#if A
#elifndef B
int elifndef_b(void) { }
#endif
