/* Names a char and an unsigned short, types that an old-style call passes promoted to int. */
typedef char boolean;
typedef unsigned short u_short;
