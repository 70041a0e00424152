/* Sets UNUSED and EXPORTED around parameters and heads; UNUSEDNOT merely begins like one. */
int g(int idx UNUSED, char *p UNUSED) { return 0; }
int h(UNUSED(x), int b) { return b; }
int unclosed(int a) EXPORTED { return a; }
EXPORTED int e(int a) { return a; }
int UNUSEDNOT(int a) { return a; }
