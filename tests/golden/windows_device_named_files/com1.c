/* Defines in_com1 with an empty body; COM1 names a serial port on Windows. */
int in_com1(void) { }
