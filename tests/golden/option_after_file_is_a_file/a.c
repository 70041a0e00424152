/* Defines f in old style with a undeclared, and so int. */
int f(a) { }
