/*
 * Declares the functions of legacy.c, with empty parameter lists where __STDC__ is not defined.
 */
#ifndef LEGACY_PROTOTYPES_H
#define LEGACY_PROTOTYPES_H
#ifdef __STDC__
# define	P(s) s
#else
# define P(s) ()
#endif


/* legacy.c */
int is_even P((int v ));
/* factor is int here because an old-style char parameter is passed promoted. */
unsigned long scale P((unsigned long n , int factor , int shift ));
int clamp P((int v , int lo , int hi ));

#undef P
#endif /* LEGACY_PROTOTYPES_H */
