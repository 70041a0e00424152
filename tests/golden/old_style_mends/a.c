/* The cases of ../../compile/old_style.c that are not plain C89, and those
   that the mends leave alone. */
long double wide(x, y)
    long float x;
    float *y;
{
    return x + *y;
}

kept(a, b, c, d, e)
    register int a;
    register struct xy *b;
    struct s *c;
    float d[2];
    float (*e)();
{
    return 0;
}

trailing(a,)
    register a;
{
    return a;
}
