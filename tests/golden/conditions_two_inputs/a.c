/*
 * Leaves its #ifdef open at the end of input, with a inside.
 */
#ifdef A
int a(void) { }
