/* Makes u_char an unsigned char, the type of the parameter in a.c. */
typedef unsigned char u_char;
