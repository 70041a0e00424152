/* Pairs old-style name lists with declarations that may omit, repeat or add a name. */
f1(a, b) int a; { }
f2(a) int b; { }
f3(a) int a; long a; { }
f4(a) register a; { }
f5(a, b) int a[10], b; { }
f6(a, b) char a, *b; { }
f7(cmp, n) int (*cmp)(); { }
f8(a, b) int a, b; char a; { }
main(argc, argv) int argc; char **argv; { return 0; }
