typedef struct { int x; } CARD;
int g(c, card)
    u_char c;
    CARD card;

{ return c; }
int (*Func[])() = { 0, 0 };
int split(long a
#ifdef INT_ARGS
	, int b
#endif
	) { return 0; }
#ifndef REAL_H
#define REAL_H
#if A
#if B
int open_in_b(void) {
#endif
#endif
#endif
