/*
 * Defines cb with the same head in either branch, UNUSED following idx.
 */
#if X
int cb(int idx UNUSED, char **argv) { return 0; }
#else
int cb(int idx UNUSED, char **argv) { return 0; }
#endif
