// Turning a library name into a mapped, registered module: the names that mean this library, the
// search along LD_LIBRARY_PATH, run paths and the system path, one load per file, and the
// dependency lists of modules.
#include "loader/loader.h"
#include "loader/memory.h"
#include "loader/message.h"
#include "malloc/internal_alloc.h"
#include "runtime/syscall.h"

namespace kest {

namespace {

// Resolves a library name to one loaded_module record. load_module answers names of this library
// with self_module, opens a name containing a slash directly, and takes other names through known
// search names and then the search paths. The opened file is matched by device and inode against
// the module list; only a new file is mapped, copied into a heap record and appended.
// load_direct_dependencies calls it for each needed entry and load_preloads for each preload name.
// The search helpers share one convention: a descriptor is success, -1 means keep looking, and -2
// means stop with errno set.
constexpr long at_fdcwd = -100;
constexpr long open_read_cloexec = 0x80000;
constexpr int enoent = 2, eintr = 4, eacces = 13, enotdir = 20, einval = 22, enametoolong = 36, enomem = 12;
constexpr usize path_buffer_size = 512;
constinit const char default_search_path[] = "/lib:/usr/local/lib:/usr/lib";
constinit const char empty_path[] = "";

struct file_identity {
  u64 device;
  u64 inode;
  u64 size;
};

void set_errno(int e) { current_thread()->errno_value = e; }

long open_read_only(const char *path) { return raw_syscall(SYS_openat, at_fdcwd, path, open_read_cloexec); }

void close_fd(int fd) { raw_syscall(SYS_close, fd); }

// The generic Linux stat record: st_dev and st_ino first, st_size at offset 48.
bool identify(int fd, file_identity *id) {
  // Sixteen words give the 128 bytes the kernel writes for this record; a shorter array would be
  // overrun. Word 6 is byte offset 48.
  u64 st[16];
  long r = raw_syscall(SYS_fstat, fd, st);
  if (is_error_result(r)) {
    set_errno((int)-r);
    return false;
  }
  id->device = st[0];
  id->inode = st[1];
  id->size = st[6];
  return true;
}

// The head has no predecessor, so it needs its own comparison.
bool on_module_list(const loaded_module *m) { return m->prev_loaded || loader_state.module_head == m; }

void append_module(loaded_module *m) {
  m->next_loaded = nullptr;
  m->prev_loaded = loader_state.module_tail;
  if (loader_state.module_tail)
    loader_state.module_tail->next_loaded = m;
  else
    loader_state.module_head = m;
  loader_state.module_tail = m;
}

// Skips the head, which is the program, so searches over libraries never return it.
loaded_module *first_library() { return loader_state.module_head ? loader_state.module_head->next_loaded : nullptr; }

// The path file below the library's install prefix, or the built-in default when there is none.
const char *compute_system_search_path() {
  const char *self_path = self_module.path_name;
  usize prefix = 0;
  if (self_path && self_path[0] == '/') {
    // Cuts the last two components: "/usr/lib/libc.so" has slashes at 0, 4 and 8, so second ends
    // as 4 and the prefix is "/usr". For "/lib/libc.so" it ends as 0, which gives
    // "/etc/ld-kest-aarch64.path".
    usize last = 0, second = 0;
    for (usize i = 0; self_path[i]; ++i)
      if (self_path[i] == '/') second = last, last = i;
    prefix = second < 4096 ? second : 0;
  }
  char name[4096 + 32];
  format_into(name, sizeof name, "%.*s/etc/ld-kest-aarch64.path", (int)prefix, self_path ? self_path : "");
  long fd = open_read_only(name);
  // Only a missing file selects the built-in directories. Other open errors yield the empty path,
  // as do a failed allocation and an incomplete read below.
  if (is_error_result(fd)) return fd == -enoent ? default_search_path : empty_path;
  file_identity id{0, 0, 0};
  if (!identify((int)fd, &id)) id.size = 0;
  char *text = (char *)internal_malloc(id.size + 1);
  const char *result = empty_path;
  if (text) {
    usize got = 0;
    // A read may return fewer bytes than asked or be interrupted, so it repeats until the size
    // from fstat is reached. An early end of file leaves got short and the text unused.
    while (got < id.size) {
      long r = raw_syscall(SYS_read, fd, text + got, id.size - got);
      if (r == -eintr) continue;
      if (is_error_result(r) || r == 0) break;
      got += (usize)r;
    }
    if (got == id.size) {
      text[got] = 0;
      result = text;
    }
  }
  close_fd((int)fd);
  return result;
}

// Searches the run paths of the requester and of the modules that caused it to be loaded.
int search_requesters(const char *name, loaded_module *requester, char *buffer, object_start *start) {
  int fd = -1;
  for (loaded_module *m = requester; m && fd == -1; m = m->first_requester) {
    // The buffer is only scratch space here: an expanded path lives in its own allocation or in
    // the raw string, so open_in_path may overwrite the buffer next.
    if (expand_origin(m, buffer, path_buffer_size) < 0) return -2;
    if (m->search_path_expanded) fd = open_in_path(name, m->search_path_expanded, buffer, start);
  }
  return fd;
}

// Another C library is recognised by its start entry and its standard input object.
bool is_other_c_library(loaded_module *m) {
  return find_definition_in(m, "__libc_start_main") && find_definition_in(m, "stdin");
}

loaded_module *library_itself(const char *name, int reserved) {
  // One bit per reserved index keeps the listing to one line for each: index 3 tests and sets mask
  // 8. A match by path name alone passes a negative index and prints nothing.
  if (reserved >= 0 && loader_state.list_only && !(loader_state.reported_reserved >> reserved & 1)) {
    loader_state.reported_reserved |= 1u << reserved;
    print_message(1, "\t%s => %s (%p)\n", name, self_module.path_name, (void *)self_module.load_bias);
  }
  if (!on_module_list(&self_module)) append_module(&self_module);
  return &self_module;
}

}  // namespace

int open_in_path(const char *name, const char *path, char buffer[512], object_start *start) {
  const char *element;
  usize length;
  while (next_path_element(&path, &element, &length)) {
    // A length of 512 or more means the candidate was cut off, and opening the shortened name
    // could find a different file.
    if (format_into(buffer, path_buffer_size, "%.*s/%s", (int)length, element, name) >= path_buffer_size) continue;
    long fd = open_read_only(buffer);
    if (!is_error_result(fd)) {
      if (!start) return (int)fd;
      // A directory may hold libraries of other machines and classes under the same names.
      read_object_start((int)fd, start);
      if (!is_foreign_object(*start)) return (int)fd;
      close_fd((int)fd);
      continue;
    }
    int e = (int)-fd;
    // These errors concern one directory, so the next is tried. Others, such as running out of
    // descriptors, end the search; otherwise a later directory could supply a different library
    // than intended.
    if (e == enoent || e == enotdir || e == eacces || e == enametoolong) continue;
    set_errno(e);
    return -2;
  }
  return -1;
}

// Returns 0 even when the path is unusable, leaving search_path_expanded null so that
// search_requesters skips it. Only -1 is a failure, with errno set.
int expand_origin(loaded_module *m, char *buffer, usize size) {
  if (m->search_path_expanded || !m->search_path_raw) return 0;
  const char *raw = m->search_path_raw;
  bool has_dollar = false;
  for (const char *p = raw; *p; ++p) has_dollar |= *p == '$';
  if (!has_dollar) {
    // Without a '$' the expanded path is the raw string itself, not a separate allocation.
    m->search_path_expanded = raw;
    return 0;
  }
  if (!expanded_origin_size(raw, 0)) return 0;  // some other use of '$': the path is not used

  const char *origin;
  if (m->kernel_mapped) {
    if (libc_globals.secure_mode) return 0;
    long n = raw_syscall(SYS_readlinkat, at_fdcwd, "/proc/self/exe", buffer, size);
    if (is_error_result(n)) {
      int e = (int)-n;
      if (e == enoent || e == enotdir || e == eacces) return 0;
      set_errno(e);
      return -1;
    }
    // readlinkat neither terminates its result nor reports truncation. A completely filled buffer
    // is therefore rejected, which also leaves room for the terminator.
    if ((usize)n >= size) return 0;
    buffer[n] = 0;
    origin = buffer;
  } else {
    origin = m->path_name;
  }
  // The directory is what precedes the last slash: "/opt/app/lib/x.so" gives length 12. A name
  // without a slash means the current directory.
  const char *dir = ".";
  usize dir_length = 1;
  const char *slash = nullptr;
  for (const char *p = origin; *p; ++p)
    if (*p == '/') slash = p;
  if (slash) {
    dir = origin;
    dir_length = (usize)(slash - origin);
  }
  if (libc_globals.secure_mode && dir[0] != '/') return 0;
  usize total = expanded_origin_size(raw, dir_length);
  if (!total) return 0;
  char *out = (char *)internal_malloc(total);
  if (!out) {
    set_errno(enomem);
    return -1;
  }
  expand_origin_into(out, raw, dir, dir_length);
  m->search_path_expanded = out;
  return 0;
}

loaded_module *load_module(const char *name, loaded_module *requester) {
  // Cleared first so that refusal_reason cannot return text from an earlier load.
  loader_state.refusal = nullptr;
  if (!*name) {
    set_errno(einval);
    return nullptr;
  }
  int reserved = reserved_library_index(name);
  if (reserved >= 0 || (self_module.path_name && ldmem::equal(name, self_module.path_name)))
    return library_itself(name, reserved);

  char buffer[path_buffer_size];
  object_start start;
  const char *path;
  bool by_search = false;
  int fd;
  bool has_slash = false;
  for (const char *p = name; *p; ++p) has_slash |= *p == '/';
  if (has_slash) {
    long r = open_read_only(name);
    if (is_error_result(r)) {
      set_errno((int)-r);
      return nullptr;
    }
    fd = (int)r;
    path = name;
    read_object_start(fd, &start);
  } else {
    // Matches before any file is opened, so a library already found by search keeps answering to
    // its name even if the paths would now lead elsewhere.
    for (loaded_module *m = first_library(); m; m = m->next_loaded)
      if (m->search_name && ldmem::equal(m->search_name, name)) return m;
    if (ldmem::length(name) >= 256) {
      set_errno(enametoolong);
      return nullptr;
    }
    fd = -1;
    // Each stage runs only while fd is -1. A -2 skips the remaining stages and keeps the errno
    // already set, since only -1 becomes ENOENT.
    if (loader_state.env_library_path) fd = open_in_path(name, loader_state.env_library_path, buffer, &start);
    if (fd == -1) fd = search_requesters(name, requester, buffer, &start);
    if (fd == -1) {
      if (!loader_state.system_search_path) loader_state.system_search_path = compute_system_search_path();
      fd = open_in_path(name, loader_state.system_search_path, buffer, &start);
    }
    if (fd == -1) set_errno(enoent);
    if (fd < 0) return nullptr;
    path = buffer;
    by_search = true;
  }

  file_identity id;
  if (!identify(fd, &id)) {
    close_fd(fd);
    return nullptr;
  }
  // Different names or links can reach one file, and a second mapping would duplicate its data.
  // The two excluded records get no file identity from load_module.
  for (loaded_module *m = first_library(); m; m = m->next_loaded) {
    if (m->device_id != id.device || m->inode_number != id.inode || m == &self_module || m == &vdso_module)
      continue;
    close_fd(fd);
    // A module first loaded by explicit path gains a search name here, so the next plain request
    // matches without opening a file.
    if (!m->search_name && by_search) m->search_name = ldmem::base_name(m->path_name);
    return m;
  }
  if (loader_state.no_load) {
    close_fd(fd);
    return nullptr;
  }

  // The final record's size depends on the path and on TLS data known only after mapping, so a
  // stack record holds the results until then.
  loaded_module temp;
  ldmem::zero(&temp, sizeof temp);
  start.file_size = id.size;
  void *mapped = map_object(fd, start, &temp);
  close_fd(fd);
  if (!mapped) return nullptr;
  read_dynamic_section(&temp);
  if (is_other_c_library(&temp)) {
    unmap_module(&temp);
    return load_module("libc.so", requester);
  }
  if (!loader_state.run_time) donate_page_gaps(&temp);

  usize path_length = ldmem::length(path);
  usize size = sizeof(loaded_module) + path_length + 1;
  usize threads = 0;
  if (loader_state.run_time && temp.tls.init_image) {
    // Reserves a vector and a block for each existing thread now, so installing them later needs
    // no allocation. With 2 threads, a 100-byte block aligned to 16 and 1 earlier module, each
    // thread takes 116 + 32 = 148 bytes. A detected overflow requests the largest size, so the
    // allocation fails.
    threads = (usize)libc_globals.extra_thread_count + 1;
    usize per_thread, extra;
    if (__builtin_add_overflow(temp.tls.block_size, temp.tls.block_align, &per_thread) ||
        __builtin_add_overflow(per_thread, 8 * (tls_state.module_count + 3), &per_thread) ||
        __builtin_mul_overflow(threads, per_thread, &extra) || __builtin_add_overflow(size, extra + 8, &size))
      size = ~(usize)0;
  }
  auto *m = (loaded_module *)internal_calloc(1, size);
  if (!m) {
    unmap_module(&temp);
    set_errno(enomem);
    return nullptr;
  }
  ldmem::copy(m, &temp, sizeof temp);
  m->device_id = id.device;
  m->inode_number = id.inode;
  m->first_requester = requester;
  m->loaded_at_run_time = loader_state.run_time;
  char *stored = (char *)(m + 1);
  ldmem::copy(stored, path, path_length + 1);
  m->path_name = stored;
  if (by_search) m->search_name = ldmem::base_name(stored);

  if (m->tls.init_image) {
    // The TLS list keeps this pointer, so it must be given the heap record, not temp.
    m->tls_index = assign_tls_offset(&m->tls, false);
    if (threads) {
      // module_count now includes this module. With 2 threads and a count of 2, the vectors take 2
      // * 8 * 3 = 48 bytes before the block storage.
      m->spare_dtv_area = (void *)align_up((uptr)(stored + path_length + 1), 8);
      m->spare_tls_area = (u8 *)m->spare_dtv_area + threads * 8 * (tls_state.module_count + 1);
    }
  }
  append_module(m);
  if (loader_state.list_only) print_message(1, "\t%s => %s (%p)\n", name, stored, (void *)m->load_bias);
  return m;
}

const char *refusal_reason() {
  return current_thread()->errno_value == 8 /* ENOEXEC */ ? loader_state.refusal : nullptr;
}

void load_direct_dependencies(loaded_module *m) {
  if (m->dependency_list) return;
  usize count = 0;
  for (const elf::dynamic_entry *d = m->dynamic_section; d->d_tag != elf::dt_null; ++d)
    count += d->d_tag == elf::dt_needed;
  const bool program = m == loader_state.module_head;
  // Modules already listed behind the program, such as preloads, become its first dependencies,
  // ahead of its needed entries.
  if (program)
    for (loaded_module *p = m->next_loaded; p; p = p->next_loaded) ++count;

  loaded_module **list;
  // Below 2, the list needs at most one entry and the terminating null. This array is static, so
  // it must not be freed.
  if (program && count < 2) {
    list = loader_state.builtin_dependency_list;
  } else {
    list = (loaded_module **)internal_calloc(count + 1, sizeof(loaded_module *));
    if (!list) {
      loader_error("Error loading dependencies for %s", m->path_name);
      m->dependency_list = empty_dependency_list;  // nothing may be written through a missing list
      return;
    }
  }
  // Set at once: a failure below unwinds a run-time load, which frees the list with the module.
  m->dependency_list = list;
  usize n = 0;
  if (program)
    for (loaded_module *p = m->next_loaded; p; p = p->next_loaded) list[n++] = p;
  for (const elf::dynamic_entry *d = m->dynamic_section; d->d_tag != elf::dt_null; ++d) {
    if (d->d_tag != elf::dt_needed) continue;
    const char *needed = m->string_table + d->d_val;
    loaded_module *dep = load_module(needed, m);
    if (!dep) {
      if (const char *why = refusal_reason())
        loader_error("Error loading shared library %s: %m: %s (needed by %s)", needed, why, m->path_name);
      else
        loader_error("Error loading shared library %s: %m (needed by %s)", needed, m->path_name);
      continue;
    }
    // Failed entries are skipped without a gap, so n can end below count.
    list[n++] = dep;
  }
  list[n] = nullptr;
  m->direct_dependency_count = n;
}

void load_preloads(char *list) {
  auto separator = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ':';
  };
  for (char *p = list; *p;) {
    while (*p && separator(*p)) ++p;
    if (!*p) break;
    char *end = p;
    while (*end && !separator(*end)) ++end;
    // The name is terminated in place and the separator restored afterwards, so the list must be
    // writable. load_module copies the path it stores.
    char saved = *end;
    *end = 0;
    // With no requester, run paths are not searched. The result is ignored, so a preload that
    // fails does not stop the rest.
    load_module(p, nullptr);
    *end = saved;
    p = end;
  }
}

}  // namespace kest
