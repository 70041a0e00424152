©#define DEF(){
#if
DEF()Ç
#else
(){}