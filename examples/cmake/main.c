/* Calls greet, linked in from another source, then exits with 0. */
void greet(void);

int main(void) {
  greet();
  return 0;
}
