/* A mask of all ones given as -D is unsigned: greater than 0. */
#if MASK > 0
unsigned long all_bits(void) { return MASK; }
#else
long no_bits(void) { return 0; }
#endif
#if -1 < 0u
int signed_compare(void) { return 1; }
#elif VERSION >= 0x80000000u
int wide_version(void) { return 2; }
#else
int narrow_version(void) { return 3; }
#endif
