#define DEFINE_GETTER(name) \
	int get_##name(void) \
	{ return name; }
DEFINE_GETTER(width)
int after_getter(int a) { }
#define HEAD(name) \
	void name(int c)
HEAD(cb) { }
#define SPLIT(a, \
	b) { a; b; }
SPLIT(1, 2)
int after_split(void) { }
#define COMMENTED(x) /* a { in a comment */ \
	x
int COMMENTED(y) { }
#define NOT_JOINED(x) \ 
	{ x }
int NOT_JOINED(z) { }
int last(void) { }
