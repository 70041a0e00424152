#define M(x) \
  int x(void) { }
/* one
   two */
int f(a, b)
char a;
{
}
