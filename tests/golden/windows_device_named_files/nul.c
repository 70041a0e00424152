/* Defines in_nul with an empty body; NUL is the discarding device on Windows. */
int in_nul(void) { }
