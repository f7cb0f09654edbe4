/* Loads the library named by its argument the way an application would, and uses it. Status 0
 * with "value 149" when it works, 2 with the dlerror text when it is refused, 3-5 when it loads but
 * behaves differently. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

extern volatile int mut_phase;

int main(int argc, char **argv) {
  void *h;
  int (*value)(void);
  int *counter;
  Dl_info info;
  if (argc < 2) return 9;
  mut_phase = 1;
  h = dlopen(argv[1], RTLD_NOW);
  if (!h) {
    const char *e = dlerror();
    printf("refused: %s\n", e ? e : "(no message)");
    return 2;
  }
  value = (int (*)(void))dlsym(h, "mut_value");
  counter = (int *)dlsym(h, "mut_counter");
  dlsym(h, "mut_absent");
  if (value) dladdr((void *)value, &info);
  mut_phase = 2;
  if (!value || !counter) {
    printf("missing symbols\n");
    return 3;
  }
  printf("value %d counter %d\n", value(), *counter);
  return value() == 149 && *counter == 5 ? 0 : 4;
}
