/* Old-style char, short and float parameters promote when passed; the pointers, the array and the
   long do not. */
p1(c) char c; { }
p2(s) short s; { }
p3(c) unsigned char c; { }
p4(n) unsigned short n; { }
p5(c) signed char c; { }
p6(p) char *p; { }
p7(p) unsigned char *p; { }
p8(s) short s[4]; { }
p9(s) short int s; { }
p10(a, b) unsigned char a, b; { }
p11(l, f) long l; float f; { }
