/*
 * One group holds only a static definition, the other a static and an external one.
 */
#ifdef S
static int hidden(void) { }
#endif
#if T
static int shown(void) { }
int f(void) { }
#endif
