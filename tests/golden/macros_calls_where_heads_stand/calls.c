/* Macro calls stand where a head could begin: before a definition, before a variable, or alone
   with operators among their arguments. */
__printf(2, 3) int f(int a) { return a; }
SEC("maps") struct map_def m;
REDIS_NO_SANITIZE("bounds") int bitopCommand(client *c) { return 0; }
BIT_OP(band, &=)
int after_op(void) { return 0; }
DEFINE_CHECK(x == 1)
int after_compare(void) { return 0; }
WRAP(a | b, c ? d : e) WRAP2(~x, y % 2, p / q, r - s, t + u, !v, w ^ z, m < n, o > k)
int after_many(void) { return 0; }
int arrays(int a[N + 1], char b[sizeof(int) * 2]) { return 0; }
