/* Defines café, an identifier with a non-ASCII letter, in a file whose name is non-ASCII as well. */
int café(void) { }
