/* Gives lists in the head, from a bare int to callbacks, arrays and a variadic one. */
q1(int) { }
q2(void *p) { }
q3(a,) { }
q4(int (*cb)(int, long), int n) { }
q5(register int a) { }
q6(char buf[10], int _x) { }
q7(int (*cmp)()) { }
q8(const char *fmt, ...) { }
