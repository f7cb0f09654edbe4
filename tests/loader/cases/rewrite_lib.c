/* Relocations of every common kind for rewriting into REL and RELR form: relative pointers to the
 * library's own data (many, so that the packed form needs bitmaps), a symbolic pointer with an
 * addend, function pointers through the GOT and PLT, and TLS through a descriptor. */
extern int outside[4];
int outside_reader(void);
static int own[80];
int *const own_pointers[80] = {
#define P(i) &own[i], &own[i + 1], &own[i + 2], &own[i + 3], &own[i + 4]
    P(0), P(5), P(10), P(15), P(20), P(25), P(30), P(35), P(40), P(45), P(50), P(55), P(60), P(65), P(70), P(75)};
static const char *const words[] = {"zero", "one", "two", "three"};
int *const into_outside = &outside[2];
__thread int tls_value = 9;

int rewrite_check(void) {
  int i, bad = 0;
  for (i = 0; i < 80; i++) bad += own_pointers[i] != &own[i];
  bad += words[3][0] != 't' || words[1][1] != 'n';
  bad += *into_outside != 3 || into_outside != &outside[2];
  bad += outside_reader() != 10;
  bad += tls_value != 9;
  return bad;
}
