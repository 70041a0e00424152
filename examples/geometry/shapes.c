/* Shapes on a grid, written with prototype-style definitions. */
#include "geometry.h"

struct point {
    int x, y;
};

static int square(int v)
{
    return v * v;
}

long distance2(const struct point *a, const struct point *b)
{
    return (long)square(a->x - b->x) + square(a->y - b->y);
}

int count_if(const int *values, int n, int (*keep)(int))
{
    int i, kept = 0;
    for (i = 0; i < n; i++)
        if (keep(values[i]))
            kept++;
    return kept;
}

char *shape_name(int sides)
{
    static char *names[] = { "point", "line", "angle", "triangle", "square" };
    return sides >= 0 && sides <= 4 ? names[sides] : "polygon";
}
