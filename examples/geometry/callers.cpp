// A C++ caller of the C functions, through the header generated with EXTERN_C.
#include <cstdio>

#include "point.h"
#include "geometry.h"

int main() {
  const point a{0, 0};
  const point b{3, 4};
  std::printf("distance2 %ld, %s\n", distance2(&a, &b), shape_name(4));
  return 0;
}
