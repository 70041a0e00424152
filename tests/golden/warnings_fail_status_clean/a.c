/* Defines f with an ordinary prototype head of one int parameter. */
int f(int a) { }
