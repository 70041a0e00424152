/* Builds heads from macro calls and uses macro names as function names. */
XmxCallback (menubar_cb) { }
static XmxCallback (other_cb) { }
/* By the definition in macros.h, the list becomes (const char * command). */
int response ARGS1(const char *, command) { return 0; }
static GIT_PATH_FUNC(git_path_head, "HEAD")
DEFINE_SETTER(border)
int after_setter(void) { return 0; }
XmxCallback (quoted_cb, "x") { }
int NOT_FUNCTION_LIKE(int a) { return a; }
int SPACED(int a) { return a; }
int LATER(int a) { return a; }
int XmxCallback(a) int a; { return a; }
