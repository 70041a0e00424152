/* Declares typedef names and uses them for old-style parameters, where char and short arguments
   arrive as int and float as double, so the type behind the name matters. */
typedef unsigned char u_char,
  *u_charp; typedef u_char uch; int f(a, b, c) u_char a; uch b; u_charp c; { }
typedef char boolean;
boolean bf(c) boolean c; { }
char typedef b1; int g1(x) b1 x; { }
static typedef char b2; int g2(x) b2 x; { }
typedef float real; double g3(r) real r; { }
typedef real real2; double g3b(r) real2 r; { }
typedef short int sh; typedef int short sh2; typedef _Bool flag;
int g4(a, b, c) sh a; sh2 b; flag c; { }
typedef const volatile unsigned char cuc; typedef __const__ signed char gc;
int g5(a, b) cuc a; gc b; { }
/* These types are not changed by promotion, so a, b and c keep them. */
typedef unsigned u; typedef long l; typedef char *str;
int g6(a, b, c) u a; l b; str c; { }
typedef char forgotten; typedef int forgotten;
int g7(c) forgotten c; { }
typedef char kept; typedef struct { int x; } kept;
int g8(c) kept c; { }
/* As parameters, fp, fn and arr come out as pointers, while paren is a plain char and promotes. */
typedef char (*fp)(void); typedef char fn(void); typedef char arr[4]; typedef char (paren);
int g9(a, b, c, d) fp a; fn b; arr c; paren d; { }
typedef char twice, *twice_p, again;
int g10(a, b, c) twice a; twice_p b; again c; { }
typedef char pn; pn typedef *pnp; typedef pn pn2;
/* Here a and b are pointers, but c reaches char through pn2 and pn. */
int g11(a, b, c, d) uch *a; uch b[2]; register pn2 c; uch; { }
int proto(uch c, boolean b) { }
int g12(uch) uch; { }
