// Static thread-local storage: the records of modules with a PT_TLS segment, the offsets of their
// blocks from the thread pointer, and the layout of one thread's area (from low to high addresses:
// alignment padding, thread_descriptor, thread pointer, a 16-byte gap, the module blocks, free
// space, and the dynamic thread vector in the last words).
#pragma once

#include "runtime/thread_descriptor.h"
#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

namespace kest {

struct tls_module {
  tls_module *next_module;
  const void *init_image;
  usize init_size;
  usize block_size;
  usize block_align;
  usize tp_offset;
};

struct tls_counters {
  usize module_count;     // the last module ID given
  usize tls_end_offset;   // end of the last block relative to the thread pointer
  usize tls_max_align;    // a power of two, at least 8
  usize static_tls_count; // module count when the program was entered
  tls_module *tail;
};

extern tls_counters tls_state;

// Room for the main thread's descriptor and a small static TLS area with its vector, so the common
// program starts without allocating.
inline constexpr usize builtin_tls_bytes = sizeof(thread_descriptor) + 136;
extern u8 builtin_tls_area[builtin_tls_bytes];

// Gives the module the next ID and a place in the static area, and appends it to the TLS list.
// `is_program` selects the rule for the program itself (module 1).
usize assign_tls_offset(tls_module *m, bool is_program);

// Copies the counters into libc_globals (static_tls_size, static_tls_align, tls_module_count).
void recompute_tls_size();

// Lays out a zeroed, 8-aligned area of static_tls_size bytes and returns the descriptor in it.
thread_descriptor *copy_tls_images(void *area);

}  // namespace kest

namespace kest {

// Re-initialises the calling thread's blocks from their images (the rest of each block zeroed).
void reset_tls_images();

// After a run-time load added TLS modules: gives every thread a new DTV that covers them and
// blocks with the new modules' initial values, from the storage reserved in the new modules'
// records. Called with the module lock held.
void install_new_tls_blocks();

}  // namespace kest

#pragma GCC visibility pop

extern "C" void *__tls_get_addr(kest::uptr *pair);
