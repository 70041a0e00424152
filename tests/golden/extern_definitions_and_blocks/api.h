/*
 * Mixes extern declarations with extern definitions, inside a linkage block and with linkage of
 * their own.
 */
#ifndef API_H
#define API_H
#ifdef __cplusplus
extern "C" {
#endif
typedef unsigned char byte;
extern int declared(void);
extern int x;
extern int defined_here(int a) { return a; }
int old_style(c) byte c; { return c; }
extern "C" int linked(int a) { return a; }
#ifdef __cplusplus
}
#endif
#endif
