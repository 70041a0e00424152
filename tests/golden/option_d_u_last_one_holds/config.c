/* Each name is given twice on the command line: the second holds. */
#if LEVEL == 4
int level_four(void) { return 4; }
#elif LEVEL == 3
int level_three(void) { return 3; }
#endif
#ifdef DEBUG
void trace(const char *text) { }
#endif
#ifndef PROTO
int hand_written(int a) { return a; }
#else
int generated(int a) { return a; }
#endif
#if defined(UNKNOWN) || LEVEL > 3
int kept(void) { return 0; }
#endif
