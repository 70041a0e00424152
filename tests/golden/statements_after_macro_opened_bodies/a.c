void panic VA_DECL(const char *, str)
    int inited = 0;
    if (inited) { return; }
    while (inited) inited--;
    for (;;) break;
    switch (inited) { }
    return (sizeof (int));
}
int g(void) { }
{ } int f(void) { }
{ if (x) { } } { } int f2(void) { }
static int s(void) { } } int after_brace(void) { }
