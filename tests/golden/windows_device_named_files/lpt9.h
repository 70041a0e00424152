/* Defines in_lpt9 with an empty body; LPT9 names a printer port on Windows. */
int in_lpt9(void) { }
