int before(void) { }

int after_ctrl_z(a)
  char a;
{ }
#define X \
  int hidden(void) { }
int last(void) { }