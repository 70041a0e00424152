static const char *names[COUNT_OF(table)];
int after_names(void) { return 0; }
int grid[ROWS(static)][COLS(extern)] = { 0 };
int after_grid(void) { return 0; }
char buf[SIZE(x)], other(void) { }
int after_comma(void) { return 0; }
int odd[f(x); int after_semicolon(void) { return 0; }
