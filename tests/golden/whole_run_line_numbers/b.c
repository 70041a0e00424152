/* Defines f, which returns its pointer argument b and leaves a unused. */
char *f(int a, char *b) { return b; }
