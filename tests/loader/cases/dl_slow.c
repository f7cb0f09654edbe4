/* A constructor that takes its time: another thread's dlopen of this library meanwhile must wait
   until it has finished. */
#include <sys/syscall.h>
#include <unistd.h>
extern volatile int slow_started, slow_done, slow_runs;
int slow_value(void) { return slow_done ? 31 : -1; }
__attribute__((constructor)) static void built(void) {
  long pause[2] = {0, 300000000};
  slow_runs++;
  __atomic_store_n(&slow_started, 1, __ATOMIC_SEQ_CST);
  syscall(SYS_nanosleep, pause, 0);
  __atomic_store_n(&slow_done, 1, __ATOMIC_SEQ_CST);
}
