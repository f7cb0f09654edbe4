// insque and remque: doubly linked queues whose elements begin with a next and a previous pointer.
#include "search/search_core.h"

namespace {
struct queue_element {
  queue_element *next;
  queue_element *previous;
};
}  // namespace

#ifndef KEST_HOST_TEST
extern "C" {

// Without a predecessor the element starts a new list of its own (both links null, as for a
// linear list); otherwise it goes in after pred.
KEST_EXPORT void insque(void *element, void *pred) {
  auto *e = static_cast<queue_element *>(element);
  auto *p = static_cast<queue_element *>(pred);
  if (!p) {
    e->next = e->previous = nullptr;
    return;
  }
  e->next = p->next;
  e->previous = p;
  p->next = e;
  if (e->next) e->next->previous = e;
}

KEST_EXPORT void remque(void *element) {
  auto *e = static_cast<queue_element *>(element);
  if (e->next) e->next->previous = e->previous;
  if (e->previous) e->previous->next = e->next;
}

}
#endif
