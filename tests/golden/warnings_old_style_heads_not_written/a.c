/* Old-style and half old-style heads, each static and typed partly by names that are no C
   keywords, up to a last one without static. */
static int one(c) boolean c; { }
static int mixed(c, n, p) char c; size_t n; boolean *p; { }
/* The declarations stand in the opposite order to the names: y first, then x. */
static int later(x, y) short y; mytype x; { }
static int ansi_then_name(struct s *p, q) mytype q; { }
static int name_then_ansi(x y, z) mytype z; { }
static int split(x,
#ifdef A
 y
#endif
) mytype x, y; { }
static int (*declarator(k))(void) mytype k; { return 0; }
static int twice(x, x) cat x; { }
int written(c) boolean c; { }
