/* The loop is there only with LOOP: each of its braces stands in a group
   of its own, and with LOOP given both groups read as plain code. */
void serve(int fd) {
#ifdef LOOP
	for (;;) {
#endif
		handle(fd);
#ifdef LOOP
	}
#endif
}

/* A parameter that only a debugging build has: without DEBUG the list
   holds no #if line. */
int log_line(const char *text
#ifdef DEBUG
	, int level
#endif
	) {
	return 0;
}

/* FAST is not known, and the branch after it is decided false: as if it
   were not there, the #endif follows a branch that leaves a brace open. */
#if defined(FAST)
static int table[] = {
#elif defined(DEBUG)
static int table[] = { 0,
#endif
	1, 2 };

int after(void) { return 0; }
