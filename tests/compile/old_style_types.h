/* The types that the definitions in old_style.c use, declared before the
   generated prototypes as a header that includes them would. */
struct xy {
  int x, y;
};
struct node;
typedef unsigned long size_type;
typedef unsigned char u_char;
typedef char boolean;
typedef float real;
