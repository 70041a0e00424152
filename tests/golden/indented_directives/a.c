  #include <stdio.h>
	#define SET(x, val) ((x) = (val))
int kept(int v) { return v; }
 #  if defined(X)
  #define OPEN {
    #endif
 	 #define LONG(a, b) \
      (a) + (b)
int after(void) { return 0; }
#pragma once
/* c */  #define C(x) x
int end(int e) { return e; }
