/*
 * Guards functions with constants, defined() tests, comparisons and names that may be unknown.
 */
#if 0
int in_if0(void) { }
#endif
#ifdef PROTO
int proto_defined(void) { }
#else
int proto_undefined(void) { }
#endif
#ifndef PROTO
int hand_written(void) { }
#endif
#if defined(_DEBUG) || X > 2
int debug_or_x(void) { }
#elif defined(U) && 0
/* The && 0 makes this condition false whatever U is. */
int never(void) { }
#elif UNKNOWN
int unknown_elif(void) { }
#else
int rest(void) { }
#endif
#if 0 && UNKNOWN
int zero_and(void) { }
#endif
#if defined(A) || 1
/* The || 1 makes this condition true whatever A is. */
int a_or_one(void) { }
#endif
#if UNKNOWN
int first(void) { }
#elif 1
int second(void) { }
#else
int third(void) { }
#endif
#if 1 +
int unreadable(void) { }
#endif
int after(void) { }
