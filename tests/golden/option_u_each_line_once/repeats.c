/*
 * Repeats the head of f across three branches and after them; the long names differ only in alpha
 * and bravo.
 */
#ifdef A
int f(int a) { return a; }
#elif defined(B)
int f(int a) { return a; }
#else
int f(int a) { return a; }
#endif
int f(int a) { return a; }
long very_long_prototype_name_alpha_to_x(long count) { return count; }
long very_long_prototype_name_bravo_to_x(long count) { return count; }
long very_long_prototype_name_alpha_to_x(long count) { return count; }
