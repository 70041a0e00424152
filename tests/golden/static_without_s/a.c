/* Mixes three static definitions, with static before or after the type or beside inline, and one
   external one, shown. */
static int f(void) { return 0; }
int static q(void) { }
static inline int h(int x) { return x; }
int shown(void) { }
