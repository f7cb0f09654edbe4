#pragma once

namespace kest {

// Flushes and settles every stream: the open-file list, then stdin, stdout and stderr.
// Leaves the open-file list locked, so no stream can be opened afterwards.
void flush_streams_at_exit();

}  // namespace kest
