int g(void) { }
int f(void) {
  if (x) { }
