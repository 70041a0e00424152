/* Defines main with an empty list and a static function with x undeclared. */
int main() { }
static char *s(x) { }
