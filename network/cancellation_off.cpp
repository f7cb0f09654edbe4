// The scope in which a lookup keeps cancellation disabled (around the sockets it opens for itself).
#include "network/network.h"
#include "thread/thread.h"

namespace kest {

cancellation_off::cancellation_off() : old_(exchange_cancel_state(cancel_disabled)) {}
cancellation_off::~cancellation_off() { exchange_cancel_state(u8(old_)); }

}  // namespace kest
