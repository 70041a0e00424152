/* Holds just the empty function f, declared to return int. */
int f(void) { }
