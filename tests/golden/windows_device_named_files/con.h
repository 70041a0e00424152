/* Defines in_con with an empty body; CON is the console device on Windows. */
int in_con(void) { }
