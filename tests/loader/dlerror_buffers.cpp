// White-box test of the dlerror text: each new message replaces and frees the thread's last one,
// a message is delivered once, errno survives the recording, the buffer of an exiting thread goes
// onto the queue of buffers to free (linked through its first word) and the next message of any
// thread frees the queue.
#include "ktest.h"
#include "loader/loader.h"
#include "loader/startup.h"
#include "malloc/allocator.h"
#include "malloc/internal_alloc.h"

extern "C" char *dlerror();

using namespace kest;

int main() {
  thread_descriptor *self = current_thread();
  KT_CHECK(dlerror() == nullptr);

  self->errno_value = 2;
  set_dlerror("Error loading shared library %s: %m", "libx.so");
  KT_CHECK_EQ(self->errno_value, 2);
  char *first = self->dlerror_buffer;
  KT_CHECK_STR(dlerror(), "Error loading shared library libx.so: No such file or directory");
  KT_CHECK(dlerror() == nullptr);
  // The text stays readable after delivery, until the next message.
  KT_CHECK_STR(first, "Error loading shared library libx.so: No such file or directory");

  // Short texts still get room for the queue link.
  set_dlerror("%s", "");
  KT_CHECK(usable_size(self->dlerror_buffer) >= 9);
  KT_CHECK_STR(dlerror(), "");

  // Buffers of exited threads: each is handed over and its thread keeps none; they queue up,
  // newest first, linked through their first words.
  set_dlerror("one");
  char *one = self->dlerror_buffer;
  dlerror_thread_cleanup();
  KT_CHECK(self->dlerror_buffer == nullptr);
  KT_CHECK(dlerror() == nullptr);
  KT_CHECK(*(char **)one == nullptr);
  char *two = (char *)internal_malloc(16);
  self->dlerror_buffer = two;
  dlerror_thread_cleanup();
  KT_CHECK(*(char **)two == one);
  dlerror_thread_cleanup();  // nothing to hand over
  KT_CHECK(*(char **)two == one);
  // The next message frees both and gives this thread its own text.
  set_dlerror("three");
  KT_CHECK_STR(dlerror(), "three");
  KT_CHECK_EQ(allocator_check_lists(), 0);

  // Many messages in a row leave nothing behind but the last one.
  usize mapped = allocator_mapped_bytes();
  for (int i = 0; i < 20000; ++i) set_dlerror("Symbol not found: %s%d", "a_rather_long_symbol_name_", i);
  KT_CHECK_STR(dlerror(), "Symbol not found: a_rather_long_symbol_name_19999");
  KT_CHECK(allocator_mapped_bytes() <= mapped + 65536);
  return kt_finish();
}
