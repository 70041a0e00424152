/* Places inline before the return type, after it and twice in a row. */
inline int h(int x) { return x; }
int inline h2(int x) { return x; }
inline inline int h3(void) { }
inline (x);
int after(void) { }
