/* Gives long parameter lists: many names 25, declares 20 in reverse order and leaves a4, a9, a14,
   a19 and a24 as int, while proto types 22 in its list. */
int many(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24)
long a23;
long a22;
char a21;
long a20;
char a18;
long a17;
long a16;
char a15;
long a13;
char a12;
long a11;
long a10;
long a8;
long a7;
char a6;
long a5;
char a3;
long a2;
long a1;
char a0;
{ }
int proto(int b0, int b1, int b2, int b3, int b4, int b5, int b6, int b7, int b8, int b9, int b10, int b11, int b12, int b13, int b14, int b15, int b16, int b17, int b18, int b19, int b20, int b21) { }
int few(x, y) long y; { }
