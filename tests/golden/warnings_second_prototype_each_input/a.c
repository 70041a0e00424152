/* Defines g, which returns its int argument; b.c defines the same name with other heads. */
int g(int a) { return a; }
