/* Defines in_aux with an empty body; AUX is a reserved device name on Windows. */
int in_aux(void) { }
