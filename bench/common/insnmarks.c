/* A qemu-aarch64 TCG plugin (plugin API v1, qemu 7.2) that counts executed guest instructions and
 * notes the running count at every write(2) to standard output. A benchmark line written by
 * bench_report() ends with a write of "\n" alone, so the count at that write, less the count at the
 * previous line's, is what the benchmark of the line executed: exact and the same in every run.
 *
 *   cc -O2 -shared -fPIC -o insnmarks.so insnmarks.c
 *   qemu-aarch64 -plugin ./insnmarks.so -d plugin -D marks.txt ./prog
 *   (",arg=atomic" after the plugin path for programs with several threads)
 *
 * marks.txt: one line "mark COUNT LENGTH" per write to descriptor 1, then "insns: TOTAL".
 * Built by bench/suite with the host compiler; needs nothing but the declarations below, which are
 * the published plugin interface of that qemu version. */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
typedef struct qemu_info_t {
  const char *target_name;
  struct {
    int min, cur;
  } version;
  bool system_emulation;
} qemu_info_t;
typedef void (*tb_trans_cb)(qemu_plugin_id_t, struct qemu_plugin_tb *);
typedef void (*udata_cb)(qemu_plugin_id_t, void *);
typedef void (*vcpu_udata_cb)(unsigned int, void *);
typedef void (*syscall_cb)(qemu_plugin_id_t, unsigned int, int64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                           uint64_t, uint64_t, uint64_t, uint64_t);
enum { QEMU_PLUGIN_INLINE_ADD_U64 = 0 };
enum { QEMU_PLUGIN_CB_NO_REGS = 0 };
void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t, tb_trans_cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb *, int op, void *ptr, uint64_t imm);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb *, vcpu_udata_cb, int flags, void *udata);
void qemu_plugin_register_vcpu_syscall_cb(qemu_plugin_id_t, syscall_cb);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb *);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t, udata_cb, void *);
void qemu_plugin_outs(const char *);

__attribute__((visibility("default"))) int qemu_plugin_version = 1;

enum { aarch64_write = 64 };

struct mark {
  uint64_t count, length;
};

static uint64_t insns;
static int atomic_mode;
static struct mark *marks;
static size_t mark_count, mark_capacity;

static void exec_cb(unsigned int vcpu, void *n) {
  (void)vcpu;
  __atomic_fetch_add(&insns, (uint64_t)(uintptr_t)n, __ATOMIC_RELAXED);
}

static void trans(qemu_plugin_id_t id, struct qemu_plugin_tb *tb) {
  (void)id;
  size_t n = qemu_plugin_tb_n_insns(tb);
  if (atomic_mode)
    qemu_plugin_register_vcpu_tb_exec_cb(tb, exec_cb, QEMU_PLUGIN_CB_NO_REGS, (void *)(uintptr_t)n);
  else
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &insns, n);
}

static void on_syscall(qemu_plugin_id_t id, unsigned int vcpu, int64_t num, uint64_t a1, uint64_t a2, uint64_t a3,
                       uint64_t a4, uint64_t a5, uint64_t a6, uint64_t a7, uint64_t a8) {
  (void)id, (void)vcpu, (void)a2, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8;
  if (num != aarch64_write || a1 != 1) return;
  if (mark_count == mark_capacity) {
    size_t grown = mark_capacity ? mark_capacity * 2 : 1024;
    struct mark *m = realloc(marks, grown * sizeof *m);
    if (!m) return;
    marks = m, mark_capacity = grown;
  }
  marks[mark_count].count = __atomic_load_n(&insns, __ATOMIC_RELAXED);
  marks[mark_count].length = a3;
  mark_count++;
}

static void at_exit(qemu_plugin_id_t id, void *p) {
  (void)id, (void)p;
  char line[96];
  for (size_t i = 0; i < mark_count; i++) {
    snprintf(line, sizeof line, "mark %llu %llu\n", (unsigned long long)marks[i].count,
             (unsigned long long)marks[i].length);
    qemu_plugin_outs(line);
  }
  snprintf(line, sizeof line, "insns: %llu\n", (unsigned long long)insns);
  qemu_plugin_outs(line);
}

__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info,
                                                               int argc, char **argv) {
  (void)info;
  for (int i = 0; i < argc; ++i)
    if (argv[i][0] == 'a') atomic_mode = 1; /* "atomic": several guest threads */
  qemu_plugin_register_vcpu_tb_trans_cb(id, trans);
  qemu_plugin_register_vcpu_syscall_cb(id, on_syscall);
  qemu_plugin_register_atexit_cb(id, at_exit, NULL);
  return 0;
}
