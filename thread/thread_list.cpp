#include "thread/thread_list.h"

namespace kest {

constinit volatile i32 thread_list_lock = 0;

}  // namespace kest
