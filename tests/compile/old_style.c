/* Old-style definitions as they stand in old code bases. */

float modceil(f, t)
    float f, t;
{
    return f > t ? f : t;
}

double scale(v, by, n)
    double v;
    float by;
    /* No type is named, so `n` is implicitly an int. */
    register n;
{
    return v * by * n;
}

int count(s, t, limit)
    char s[], t[];
    register limit;
{
    register i;
    /* A shared NUL does not end the loop, so for equal strings `limit` must lie within both
       arrays. */
    for (i = 0; i < limit && s[i] == t[i]; i++)
        ;
    return i;
}

int sum(a, n, b)
    int a[10], n, *b;
{
    return a[0] + n + *b;
}

long blend(p, q, w)
    register struct xy *p;
    struct xy *q;
    float w[4];
{
    return (long)(p->x + q->y + w[0]);
}

unsigned char narrow(c, s, u)
    unsigned char c;
    short s;
    unsigned short u;
{
    /* The sum is made in int and narrowed on return: 200 + 100 + 0 is 300, returned as 44. */
    return c + s + u;
}

size_type walk(n, depth, first, rest)
    struct node *n;
    register depth;
    register first, *rest;
{
    return n != 0 ? (size_type)(depth + first + *rest) : 0;
}

char *pick(names, which, fallback)
    char *names[];
    register which;
    char fallback[];
{
    return which >= 0 ? names[which] : fallback;
}

/* `argc` has no declaration below, so it is implicitly an int. */
int main(argc, argv)
    char **argv;
{
    return argc > 1 && argv[1][0] == '-';
}

boolean is_set(flag, c, r)
    boolean flag;
    u_char c;
    real r;
{
    return flag && c && r > 0;
}
