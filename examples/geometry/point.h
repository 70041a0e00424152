/* A point on the grid; declared before the generated prototypes use it. */
#ifndef POINT_H
#define POINT_H

struct point {
    int x, y;
};

#endif
