#ifdef __STDC__
int split(int a)
#else
int split(a) int a;
#endif
{
    return a;
}
int body(int a)
{
#if X
    if (a) {
#else
    if (!a) {
#endif
        return 1;
    }
    return 0;
}
int after_body(void) { }
int one_param(
#ifdef WIDE
    long a
#else
    int a
#endif
) { }
int between(int a)
#ifdef ATTR
    __attribute__((unused))
#endif
{ }
#ifdef _WIN32
int s(void) { return 1; }
#else
int s(void) { return 2; }
#endif
#if A
int x = 1
#else
int x = 2
#endif
;
int after_x(void) { }
