// don't lose what follows: this apostrophe opens nothing
int first(int a) { return a; } // it's after a body
/* a block comment // with a line comment inside */
int second(void) { return 0; }
// a "quote" and a brace { in a line comment
char *third(char *s) { return "// not a comment"; }
int fourth(int c) { return c == '/' || c == '//'; }
// continued onto the next line \
int hidden(void) { return 1; }
// a doubled backslash ends it here \\
int fifth(void) { return 5; }
int quotient(a, b) int a, b; { return a//* a division once */b
; }
int sixth(x) // the parameter
  long x; // its declaration
{ return 0; }
