/* Older code in the same project, still written with old-style definitions. */
#include "point.h"
#include "geometry.h"

int is_even(v)
    int v;
{
    return v % 2 == 0;
}

unsigned long scale(n, factor, shift)
    unsigned long n;
    char factor;
    register int shift;
{
    return (n * (unsigned long)factor) >> shift;
}

int clamp(v, lo, hi)
    int v, lo, hi;
{
    return v < lo ? lo : v > hi ? hi : v;
}
