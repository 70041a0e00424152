/* Uses the functions of shapes.c and legacy.c through the generated header. */
#include <stdio.h>

#include "point.h"
#include "geometry.h"

int main(void)
{
    static const int values[] = { 1, 2, 3, 4, 5, 6 };
    struct point a, b;
    a.x = 0;
    a.y = 0;
    b.x = 3;
    b.y = 4;
    printf("distance2 %ld\n", distance2(&a, &b));
    printf("even values %d\n", count_if(values, 6, is_even));
    printf("%s, scaled %lu, clamped %d\n", shape_name(3), scale(10UL, 3, 1), clamp(12, 0, 9));
    return 0;
}
