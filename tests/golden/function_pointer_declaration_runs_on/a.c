/* Puts a function pointer and a variable before definitions, one of which returns a function
   pointer. */
int (*fp)(int);
int x;
int g(void) { }
int h(void) { }
int (*getfp(void))(int) { return 0; }
