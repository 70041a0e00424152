/* Defines b outside any condition here, while b2 depends on B. */
int b(void) { }
#ifdef B
int b2(void) { }
#endif
