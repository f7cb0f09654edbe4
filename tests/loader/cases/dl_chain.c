/* One link of a chain of libraries opened at run time: NAME needs NEXT (when given). Prints its
   constructor and finaliser. */
#include "say.h"
#define CAT2(a, b) a##b
#define CAT(a, b) CAT2(a, b)
#define TEXT2(a) #a
#define TEXT(a) TEXT2(a)
#ifdef NEXT
int CAT(NEXT, _value)(void);
#endif
__attribute__((constructor)) static void built(void) { say("ctor " TEXT(NAME) "\n"); }
__attribute__((destructor)) static void gone(void) { say("fini " TEXT(NAME) "\n"); }
int CAT(NAME, _value)(void) {
#ifdef NEXT
  return 10 * CAT(NEXT, _value)() + 1;
#else
  return 1;
#endif
}
