#  if  defined(A) /* x */ \
  && B
int a(void) { }
#endif
#if X == '\n' // a line comment
int b(void) { }
#  else  /* after else */
int c(void) { }
#endif  /* after endif */
#if A/**/B	\
  || C
int d(void) { }
#endif
#/* before */ifdef	E  
int e(void) { }
#endif
#i\
f/**/CONTINUED
int g(void) { }
#end\
if
