// continued \
int hidden(void) { return 1; }
int shown(void) { return 2; } // it's shown
// doubled \\
int last(void) { return 3; }
