/* Uses u_char, whose typedef is in types.h, for an old-style parameter. */
int f(c) u_char c; { return c; }
