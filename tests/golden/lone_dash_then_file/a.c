/* Gives an old-style head whose parameter a is undeclared and so int. */
int f(a) { }
