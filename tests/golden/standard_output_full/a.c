/* One definition of f with an empty body, all on one line. */
int f(void) { }
