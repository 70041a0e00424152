int f(void) { }
// a line comment ends at the end of the input