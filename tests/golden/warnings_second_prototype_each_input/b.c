/* g again, with another head: one input does not warn of another */
long g(char *p) { return 0; }
long g(int q) { return 0; }
