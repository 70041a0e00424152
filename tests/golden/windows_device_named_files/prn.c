/* Defines in_prn with an empty body; PRN is the printer device on Windows. */
int in_prn(void) { }
