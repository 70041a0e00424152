/*
 * Declares a variable and a function but defines no function.
 */
#include <stdio.h>
extern int x;
int f(void);
