#endif
#else
int before_any(void) { }
#if A
int x;
#elif B
int y;
#elif C
int in_c(void) { }
#else
int in_else(void) { }
#endif
#ifdef OUTER
# ifndef INNER
int inner(void) { }
# elifdef OTHER
# elifndef THIRD
int third(void) { }
# endif
int outer(void) { }
#endif
#elseif NOT_A_CONDITIONAL
#ifdefined NOT_EITHER
int plain(void) { }
#if(P)
int paren(void) { }
#endif
#ifdef LEFT_OPEN
int open_at_end(void) { }
