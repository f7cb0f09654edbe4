/* Two versions of versioned(): the old one (VERS_1, hidden) and the default (VERS_2). With
 * DROP_RETIRED, retired() keeps only a hidden version; without, it is a plain default one. */
int versioned_old(void) { return 1; }
int versioned_new(void) { return 2; }
__asm__(".symver versioned_old, versioned@VERS_1");
__asm__(".symver versioned_new, versioned@@VERS_2");
#ifdef DROP_RETIRED
int retired_old(void) { return 3; }
__asm__(".symver retired_old, retired@VERS_1");
#else
int retired(void) { return 3; }
#endif
int current(void) { return 4; }
