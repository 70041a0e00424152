#if 0
  Note: this doesn't build on the old compilers yet.
  old_call();
#endif
int after_apostrophe(int a) { return a; }
char *s = "a string \
continued";
int after_continued(void) { return 1; }
int after_cut(long n) { return n; }
