/*
 * Defines c in two alternative branches nested inside USE_SSL, beside static and unconditional
 * functions.
 */
#include "x.h"
#ifdef USE_SSL
static int a(void) { return 0; }
int b(int x) { return x; }
#  if defined(WIN32) && \
      !defined(X)  /* win */
int c(void) { return 1; }
#  else
int c(void) { return 2; }
#  endif
#endif /* USE_SSL */
int d(void) { return 3; }
