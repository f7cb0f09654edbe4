// The loader's error text: each thread keeps its own last message until it asks for it with
// dlerror. Buffers of threads that have exited wait on a lock-free queue and are freed by the next
// thread that records a message.
#include "loader/loader.h"
#include "loader/message.h"
#include "loader/startup.h"
#include "malloc/internal_alloc.h"
#include "support/atomic.h"
#include "support/export.h"

namespace kest {

namespace {

// Marks a message whose buffer could not be allocated.
char *const allocation_failed = (char *)~(uptr)0;

// Buffers of exited threads, linked through their first word (every buffer has at least 9 bytes).
constinit char *volatile free_buffer_queue = nullptr;

bool is_real_buffer(const char *b) { return b && b != allocation_failed; }

void free_queued_buffers() {
  char *head = atomic_load(&free_buffer_queue);
  for (;;) {
    char *seen = atomic_cas<char *>(&free_buffer_queue, head, nullptr);
    if (seen == head) break;
    head = seen;
  }
  while (head) {
    char *next = *(char **)head;
    internal_free(head);
    head = next;
  }
}

}  // namespace

void set_dlerror_list(const char *format, __builtin_va_list args) {
  thread_descriptor *self = current_thread();
  // %m describes the error of the failing call, whatever the allocator does to errno below.
  int error_number = self->errno_value;
  free_queued_buffers();
  if (is_real_buffer(self->dlerror_buffer)) internal_free(self->dlerror_buffer);

  __builtin_va_list measure;
  __builtin_va_copy(measure, args);
  usize n = format_message(nullptr, 0, format, error_number, measure);
  __builtin_va_end(measure);
  char *text = (char *)internal_malloc((n < 8 ? 8 : n) + 1);
  if (text)
    format_message(text, n + 1, format, error_number, args);
  else
    text = allocation_failed;
  self->dlerror_buffer = text;
  self->flags |= thread_flag_dlerror_pending;
  self->errno_value = error_number;
}

void set_dlerror(const char *format, ...) {
  __builtin_va_list args;
  __builtin_va_start(args, format);
  set_dlerror_list(format, args);
  __builtin_va_end(args);
}

void dlerror_thread_cleanup() {
  thread_descriptor *self = current_thread();
  char *buffer = self->dlerror_buffer;
  self->dlerror_buffer = nullptr;
  self->flags &= (u8)~thread_flag_dlerror_pending;
  if (!is_real_buffer(buffer)) return;
  char *head = atomic_load(&free_buffer_queue);
  for (;;) {
    *(char **)buffer = head;
    char *seen = atomic_cas<char *>(&free_buffer_queue, head, buffer);
    if (seen == head) break;
    head = seen;
  }
}

}  // namespace kest

using namespace kest;

extern "C" KEST_EXPORT char *dlerror() {
  thread_descriptor *self = current_thread();
  if (!(self->flags & thread_flag_dlerror_pending)) return nullptr;
  self->flags &= (u8)~thread_flag_dlerror_pending;
  if (self->dlerror_buffer == allocation_failed)
    return (char *)"Dynamic linker failed to allocate memory for error message";
  return self->dlerror_buffer;
}
