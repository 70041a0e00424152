/*
 * Puts definitions behind guards of varied form: #ifndef or a negated defined(), with the #define
 * directly after it, later on, or under another name.
 */
#ifndef GUARDED_H
#define GUARDED_H
int in_guard(void) { }
#ifdef INNER
int in_inner(void) { }
#endif
#else
int in_else_of_guard(void) { }
#endif
#if !defined(SECOND_H)
/* a comment, and an empty line */

#  define SECOND_H 1
int in_second(void) { }
#endif
#if!defined THIRD_H
#define THIRD_H/* no replacement */
int in_third(void) { }
#endif
#ifndef LATE
int before_define(void) { }
#define LATE
#endif
#ifndef MACRO
#define MACRO(a) a
int after_function_macro(void) { }
#endif
#ifndef PLUS_H
#define PLUS_H+1
int after_plus(void) { }
#endif
#ifndef INCL_H
#include "other.h"
#define INCL_H
int after_include(void) { }
#endif
#if !defined(MORE) && 1
#define MORE
/* The second operand makes this condition more than a bare test of MORE. */
int after_more(void) { }
#endif
#ifndef OTHER_NAME
#define OTHER_NAME_H
int other_name(void) { }
#endif
#ifndef LATE_GUARD
int declared_first;
#define LATE_GUARD
int after_late_define(void) { }
#endif
