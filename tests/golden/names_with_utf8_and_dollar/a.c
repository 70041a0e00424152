/* Uses letters outside ASCII and dollar signs in function and parameter names. */
int café(void) { }
int $init(int n$) { }
été(x) char x; { }
