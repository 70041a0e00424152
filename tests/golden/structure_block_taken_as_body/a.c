/* Defines f in the old style, where the braces of struct s come before those of the function body. */
f(p) struct s { int x; } *p; { return p->x; }
int after(void) { }
