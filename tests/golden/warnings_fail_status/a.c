/* Defines f with its parameter list in doubled parentheses behind the word ARGS. */
int f ARGS((int a)) { }
