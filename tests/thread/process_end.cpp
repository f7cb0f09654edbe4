// How the process ends when its threads end: the last thread to call pthread_exit (or to return
// from its start routine) ends the process as exit(0) does, atexit handlers included, whether or
// not the initial thread was the first to go.
//
// Each case runs in a child process made by a plain clone. Like fork, the child then tells the
// kernel to clear the thread-list lock when its initial thread ends; without that, a thread that
// outlives the initial thread would wait for that lock for ever.
// test: vm
#include <pthread.h>
#include <stdlib.h>

#include "ktest.h"
#include "runtime/syscall.h"
#include "thread/thread.h"

namespace {

void as_after_fork() {
  kest::current_thread()->kernel_tid = (int)kest::raw_syscall(SYS_set_tid_address, &kest::thread_list_lock);
}

void say_goodbye() { kt_write(1, "atexit handler ran\n"); }

void *outlive_main(void *) {
  struct timespec pause = {0, 30000000};
  syscall(SYS_nanosleep, &pause, nullptr);
  kt_write(1, "last thread returns\n");
  return nullptr;
}

int main_exits_first(void *) {
  as_after_fork();
  atexit(say_goodbye);
  pthread_t t;
  pthread_create(&t, nullptr, outlive_main, nullptr);
  pthread_exit(nullptr);
}

int only_thread_exits(void *) {
  as_after_fork();
  atexit(say_goodbye);
  pthread_exit((void *)3);
}

void *exit_from_thread(void *) {
  kt_write(1, "worker exits\n");
  pthread_exit(nullptr);
}

// The initial thread joins a thread that calls pthread_exit, then returns from its function.
int worker_exits_then_main(void *) {
  as_after_fork();
  atexit(say_goodbye);
  pthread_t t;
  pthread_create(&t, nullptr, exit_from_thread, nullptr);
  pthread_join(t, nullptr);
  return 4;
}

}  // namespace

int main() {
  static const struct {
    int (*body)(void *);
    int status;
    const char *output;
  } cases[] = {
      {main_exits_first, 0, "last thread returns\natexit handler ran\n"},
      {only_thread_exits, 0, "atexit handler ran\n"},
      {worker_exits_then_main, 4, "worker exits\n"},
  };
  for (const auto &c : cases) {
    kt_child child;
    KT_CHECK_EQ(kt_run_child(c.body, nullptr, &child), 0);
    KT_CHECK(child.exited);
    KT_CHECK_EQ(child.status, c.status);
    KT_CHECK_STR(child.out, c.output);
  }
  return kt_finish();
}
