/* Defines f in the old style, its parameters typed by the names boolean and u_short that types.h
   declares. */
boolean f(c, n) boolean c; u_short n; { }
