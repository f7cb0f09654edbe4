// The debugger rendezvous: a record in the traditional System V layout through which a debugger
// finds the list of loaded modules, and an empty function it sets a breakpoint on to hear of every
// change to that list.
#include "loader/loader.h"
#include "support/export.h"

namespace kest {

static_assert(__builtin_offsetof(debug_rendezvous_record, breakpoint) == 16);
static_assert(__builtin_offsetof(debug_rendezvous_record, loader_base) == 32);

constinit debug_rendezvous_record debug_rendezvous = {};

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT_WEAK void _dl_debug_state() { __asm__ __volatile__("" ::: "memory"); }

KEST_EXPORT constinit void *_dl_debug_addr = &debug_rendezvous;

}

namespace kest {

void announce_modules(int state) {
  debug_rendezvous.version = 1;
  debug_rendezvous.modules = loader_state.module_head;
  debug_rendezvous.breakpoint = _dl_debug_state;
  debug_rendezvous.state = state;
  debug_rendezvous.loader_base = self_module.load_bias;
  _dl_debug_state();
}

}  // namespace kest
