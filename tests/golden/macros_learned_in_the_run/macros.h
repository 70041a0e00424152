/* Defines macros that make heads, a parameter list or whole definitions. */
#define XmxCallback(name) void name (Widget w, XtPointer closure)
#  define ARGS1(t, n) (t n)
#define GIT_PATH_FUNC(func, filename) \
	const char *func(void) { return filename; }
#define DEFINE_SETTER(what) void set_##what(int v) /* { in a comment */ { what = v; }
#define NOT_FUNCTION_LIKE (x)
/* The space makes this object-like; (a) belongs to the replacement. */
#define SPACED (a) { }
#define LATER(a) a
#undef LATER
