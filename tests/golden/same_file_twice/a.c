
/* Defines a single function f, its empty body on the line below the head. */
int f(void)
{ }
