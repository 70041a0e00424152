/* Sets function definitions among declarator lists, typedefs, variables and struct or enum
   declarations. */
int f(void), g(void);
int x, y(void) { }
(void) x;
typedef int (*fp)(int);
extern int g(int) { }
int a = 1, b;
int f(), g;
struct s { int x; } f(void) { return 0; }
struct s { int x; } v;
enum e { A, B };
int shown1(void) { }
{ } int after_block(void) { }
int shown2(void) { }
;;
int z(a) int a { }
