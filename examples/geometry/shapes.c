/* Shapes on a grid, written with prototype-style definitions. */
#include "point.h"
#include "geometry.h"

static int square(int v)
{
    return v * v;
}

long distance2(const struct point *a, const struct point *b)
{
    /* The result stays squared: (0,0) to (3,4) gives 9 + 16 = 25. */
    return (long)square(a->x - b->x) + square(a->y - b->y);
}

int count_if(const int *values, int n, int (*keep)(int))
{
    int i, kept = 0;
    /* A zero or negative n gives 0 without calling keep. */
    for (i = 0; i < n; i++)
        if (keep(values[i]))
            kept++;
    return kept;
}

const char *shape_name(int sides)
{
    static const char *const names[] = { "point", "line", "angle", "triangle", "square" };
    /* The side count is the index: 3 gives "triangle", 5 or -1 gives "polygon". */
    return sides >= 0 && sides <= 4 ? names[sides] : "polygon";
}
