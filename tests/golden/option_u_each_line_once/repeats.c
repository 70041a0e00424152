#ifdef A
int f(int a) { return a; }
#elif defined(B)
int f(int a) { return a; }
#else
int f(int a) { return a; }
#endif
int f(int a) { return a; }
