int f(void) { }
int g(
void) { }
int h( 
void) { }
int i(/* one
two */ void) { }
int j
(void)
{ }
