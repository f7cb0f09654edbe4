/* The run-time loading interface against libraries built by the scenario: handles and their
   checks, the error texts and their one-time delivery, local and global visibility, lazy binding,
   a missing dependency that leaves no trace and is found on a later attempt, the unwinding of a
   failed load (module list, TLS numbering, deferred relocations), TLS of an opened library,
   dladdr, the names that mean this library. Runs in the directory that holds the libraries. */
#include <dlfcn.h>
#include <link.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ktest.h"

typedef int (*int_function)(void);

/* "Invalid library handle %p" as the loader formats the pointer. */
static const char *handle_text(void *p) {
  static char text[64];
  static const char prefix[] = "Invalid library handle 0x";
  char digits[20];
  unsigned long v = (unsigned long)p;
  int n = 0, i = 0;
  do digits[n++] = "0123456789abcdef"[v % 16]; while (v /= 16);
  for (; prefix[i]; i++) text[i] = prefix[i];
  while (n) text[i++] = digits[--n];
  text[i] = 0;
  return text;
}

/* ---- the module list, through dl_iterate_phdr ---- */

struct walk {
  int count;
  const char *name;       /* a module to look for */
  int found;
  struct dl_phdr_info hit; /* its record */
  size_t max_tls_id;
  unsigned long adds;
};

static int walker(struct dl_phdr_info *info, size_t size, void *data) {
  struct walk *w = data;
  KT_CHECK_EQ(size, sizeof *info);
  w->count++;
  w->adds = info->dlpi_adds;
  if (info->dlpi_tls_modid > w->max_tls_id) w->max_tls_id = info->dlpi_tls_modid;
  if (w->name && kt_streq(info->dlpi_name, w->name)) {
    w->found++;
    w->hit = *info;
  }
  return 0;
}

static struct walk walk_modules(const char *name) {
  struct walk w = {0, name, 0, {0}, 0, 0};
  KT_CHECK_EQ(dl_iterate_phdr(walker, &w), 0);
  return w;
}

static int stop_at_second(struct dl_phdr_info *info, size_t size, void *data) {
  (void)info, (void)size;
  return ++*(int *)data == 2 ? 77 : 0;
}

/* ---- cases ---- */

static void program_handle(void) {
  void *self = dlopen(NULL, RTLD_NOW);
  struct link_map *map = NULL;
  KT_CHECK(self != NULL);
  KT_CHECK(dlopen(NULL, RTLD_LAZY) == self);
  /* The program's handle searches the whole global scope. */
  KT_CHECK(dlsym(self, "dlsym") != NULL);
  KT_CHECK(dlsym(self, "dlsym") == dlsym(RTLD_DEFAULT, "dlsym"));
  KT_CHECK_EQ(dlinfo(self, RTLD_DI_LINKMAP, &map), 0);
  KT_CHECK(map == self);
  KT_CHECK(map->l_prev == NULL);
  KT_CHECK(map->l_next != NULL);
  KT_CHECK_EQ(dlclose(self), 0);
  KT_CHECK(dlerror() == NULL);
}

static void errors_once(void) {
  static char not_a_module[32];
  void *bogus[] = {(void *)0x1234, not_a_module, (void *)-2L};
  unsigned i;
  KT_CHECK(dlerror() == NULL);
  for (i = 0; i < sizeof bogus / sizeof bogus[0]; i++) {
    KT_CHECK_EQ(dlclose(bogus[i]), 1);
    KT_CHECK_STR(dlerror(), handle_text(bogus[i]));
    KT_CHECK(dlerror() == NULL);
    KT_CHECK(dlsym(bogus[i], "dlsym") == NULL);
    KT_CHECK_STR(dlerror(), handle_text(bogus[i]));
    KT_CHECK_EQ(dlinfo(bogus[i], RTLD_DI_LINKMAP, &bogus[0]), -1);
    KT_CHECK_STR(dlerror(), handle_text(bogus[i]));
  }
  KT_CHECK(dlsym(RTLD_DEFAULT, "no_such_symbol_anywhere") == NULL);
  KT_CHECK_STR(dlerror(), "Symbol not found: no_such_symbol_anywhere");
  KT_CHECK(dlerror() == NULL);
  /* A newer error replaces an older one that was never read. */
  KT_CHECK(dlsym(RTLD_DEFAULT, "first_missing") == NULL);
  KT_CHECK(dlsym(RTLD_DEFAULT, "second_missing") == NULL);
  KT_CHECK_STR(dlerror(), "Symbol not found: second_missing");
  KT_CHECK(dlerror() == NULL);

  KT_CHECK(dlopen("./no-such-library.so", RTLD_NOW) == NULL);
  KT_CHECK_STR(dlerror(), "Error loading shared library ./no-such-library.so: No such file or directory");
  KT_CHECK(dlopen("libdlnone.so", RTLD_NOW) == NULL);
  KT_CHECK_STR(dlerror(), "Error loading shared library libdlnone.so: No such file or directory");
  KT_CHECK(dlopen("./notelf.so", RTLD_NOW) == NULL);
  KT_CHECK_STR(dlerror(), "Error loading shared library ./notelf.so: Exec format error: not an ELF object");
  KT_CHECK(dlopen("./libdllocal.so", RTLD_NOLOAD) == NULL);
  KT_CHECK_STR(dlerror(), "Library ./libdllocal.so is not already loaded");
  KT_CHECK(dlerror() == NULL);

  /* A long text is kept whole. */
  {
    char name[400], expect[500];
    const char *head = "Error loading shared library ", *tail = ": No such file or directory";
    int n = 0, k;
    name[n++] = '.', name[n++] = '/';
    for (; n < 300; n++) name[n] = n % 50 ? 'x' : '/';
    name[n] = 0;
    for (k = 0; head[k]; k++) expect[k] = head[k];
    for (n = 0; name[n]; n++) expect[k++] = name[n];
    for (n = 0; tail[n]; n++) expect[k++] = tail[n];
    expect[k] = 0;
    KT_CHECK(dlopen(name, RTLD_NOW) == NULL);
    KT_CHECK_STR(dlerror(), expect);
  }
}

static void handles_and_info(void) {
  void *h = dlopen("./libdlc.so", RTLD_NOW);
  struct link_map *map = NULL;
  struct walk w;
  int_function f;
  KT_CHECK(h != NULL);
  if (!h) return;
  KT_CHECK(dlopen("./libdlc.so", RTLD_LAZY) == h);
  KT_CHECK_EQ(dlinfo(h, RTLD_DI_LINKMAP, &map), 0);
  KT_CHECK(map == h);
  KT_CHECK_STR(map->l_name, "./libdlc.so");
  w = walk_modules("./libdlc.so");
  KT_CHECK_EQ(w.found, 1);
  KT_CHECK_EQ(map->l_addr, w.hit.dlpi_addr);
  KT_CHECK_EQ(dlinfo(h, 99, &map), -1);
  KT_CHECK_STR(dlerror(), "Unsupported request 99");
  /* dlclose checks the handle and unloads nothing. */
  KT_CHECK_EQ(dlclose(h), 0);
  KT_CHECK_EQ(dlclose(h), 0);
  KT_CHECK(dlerror() == NULL);
  f = (int_function)dlsym(h, "c_value");
  KT_CHECK(f != NULL);
  if (f) KT_CHECK_EQ(f(), 1);
  KT_CHECK(dlsym(h, "nothing_here") == NULL);
  KT_CHECK_STR(dlerror(), "Symbol not found: nothing_here");
  /* A handle's search covers the module and its dependencies, not the rest of the process. */
  KT_CHECK(dlsym(h, "dlsym") != NULL);
  KT_CHECK_EQ(walk_modules("./libdlc.so").found, 1);
}

static void this_library(void) {
  const char *names[] = {"libc.so.6", "libdl.so.2", "libpthread.so.0", "libm.so.6", "librt.so.1", "libc.so"};
  void *first = dlopen(names[0], RTLD_NOW);
  unsigned i;
  KT_CHECK(first != NULL);
  for (i = 1; i < sizeof names / sizeof names[0]; i++) KT_CHECK(dlopen(names[i], RTLD_NOW) == first);
  KT_CHECK(dlsym(first, "dlsym") == dlsym(RTLD_DEFAULT, "dlsym"));
  /* The traditional large-file names are the plain functions. */
  KT_CHECK(dlsym(first, "lseek64") == dlsym(first, "lseek"));
  KT_CHECK(dlsym(RTLD_DEFAULT, "open64") == dlsym(RTLD_DEFAULT, "open"));
}

static void local_and_global(void) {
  void *local = dlopen("./libdllocal.so", RTLD_NOW | RTLD_LOCAL), *user;
  int_function f;
  KT_CHECK(local != NULL);
  if (!local) return;
  f = (int_function)dlsym(local, "local_func");
  KT_CHECK(f != NULL);
  if (f) KT_CHECK_EQ(f(), 42);
  KT_CHECK(dlsym(RTLD_DEFAULT, "local_func") == NULL);
  KT_CHECK_STR(dlerror(), "Symbol not found: local_func");
  KT_CHECK(dlsym(dlopen(NULL, 0), "local_data") == NULL);
  dlerror();
  /* Nor does the handle of a module that is not among its dependencies. */
  KT_CHECK(dlsym(local, "c_value") == NULL);
  dlerror();
  /* A later library cannot use a local module's definitions... */
  KT_CHECK(dlopen("./libdluser.so", RTLD_NOW) == NULL);
  KT_CHECK_STR(dlerror(), "Error relocating ./libdluser.so: local_func: symbol not found");
  KT_CHECK_EQ(walk_modules("./libdluser.so").found, 0);
  /* ...until it is promoted. */
  KT_CHECK(dlopen("./libdllocal.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD) == local);
  KT_CHECK(dlsym(RTLD_DEFAULT, "local_func") == (void *)f);
  user = dlopen("./libdluser.so", RTLD_NOW);
  KT_CHECK(user != NULL);
  f = (int_function)dlsym(user, "user_value");
  KT_CHECK(f != NULL);
  if (f) KT_CHECK_EQ(f(), 49);
  /* A global module stays global when opened locally again. */
  KT_CHECK(dlopen("./libdllocal.so", RTLD_NOW) == local);
  KT_CHECK(dlsym(RTLD_DEFAULT, "local_data") != NULL);
}

static void lazy_binding(void) {
  void *lazy, *provider;
  int *(*data_address)(void);
  int_function value;
  KT_CHECK(dlopen("./libdllazy.so", RTLD_NOW) == NULL);
  KT_CHECK_STR(dlerror(), "Error relocating ./libdllazy.so: provided_func: symbol not found");
  lazy = dlopen("./libdllazy.so", RTLD_LAZY);
  KT_CHECK(lazy != NULL);
  if (!lazy) return;
  KT_CHECK(dlerror() == NULL);
  data_address = (int *(*)(void))dlsym(lazy, "lazy_data_address");
  value = (int_function)dlsym(lazy, "lazy_value");
  KT_CHECK(data_address && value);
  if (!data_address || !value) return;
  KT_CHECK(data_address() == NULL);
  /* A local provider fills nothing in... */
  provider = dlopen("./libdlprovider.so", RTLD_NOW);
  KT_CHECK(provider != NULL);
  KT_CHECK(data_address() == NULL);
  /* ...a global one does. */
  KT_CHECK(dlopen("./libdlprovider.so", RTLD_NOW | RTLD_GLOBAL) == provider);
  KT_CHECK(data_address() == dlsym(provider, "provided_data"));
  KT_CHECK_EQ(value(), 123);
}

static void rename_file(const char *from, const char *to) {
  KT_CHECK_EQ(syscall(SYS_renameat, -100, from, -100, to), 0);
}

static void missing_dependency(void) {
  struct walk before = walk_modules("./libdlneeds.so"), after;
  void *h;
  int_function f;
  KT_CHECK(dlopen("./libdlneeds.so", RTLD_NOW) == NULL);
  KT_CHECK_STR(dlerror(),
               "Error loading shared library libdlabsent.so: No such file or directory (needed by ./libdlneeds.so)");
  after = walk_modules("./libdlneeds.so");
  KT_CHECK_EQ(after.found, 0);
  KT_CHECK_EQ(after.count, before.count);
  KT_CHECK(dlopen("./libdlneeds.so", RTLD_NOLOAD) == NULL);
  dlerror();
  /* The dependency appears; the same request now searches again and finds it. */
  rename_file("hidden/libdlabsent.so", "absent/libdlabsent.so");
  h = dlopen("./libdlneeds.so", RTLD_NOW);
  rename_file("absent/libdlabsent.so", "hidden/libdlabsent.so");
  KT_CHECK(h != NULL);
  if (!h) return;
  f = (int_function)dlsym(h, "needs_value");
  KT_CHECK(f != NULL);
  if (f) KT_CHECK_EQ(f(), 42);
  /* The handle's search covers the dependency too. */
  KT_CHECK(dlsym(h, "absent_value") != NULL);
  after = walk_modules("./libdlneeds.so");
  KT_CHECK_EQ(after.found, 1);
  KT_CHECK_EQ(after.count, before.count + 2);
}

static void unwinding(void) {
  struct walk before = walk_modules(NULL), after;
  int mode;
  /* libdlbad.so needs a TLS library and a library that cannot be relocated: both loads fail and
     leave the module list, the TLS numbering and the lazy relocations as they were. */
  for (mode = 0; mode < 2; mode++) {
    KT_CHECK(dlopen("./libdlbad.so", mode ? RTLD_LAZY : RTLD_NOW) == NULL);
    KT_CHECK_STR(dlerror(), "Error relocating ./libdlbadleaf.so: absent_data: symbol not found");
    after = walk_modules("./libdltrad.so");
    KT_CHECK_EQ(after.count, before.count);
    KT_CHECK_EQ(after.found, 0);
    KT_CHECK_EQ(after.max_tls_id, before.max_tls_id);
  }
  {
    void *h = dlopen("./libdltrad.so", RTLD_NOW);
    int *(*address)(void);
    KT_CHECK(h != NULL);
    if (!h) return;
    after = walk_modules("./libdltrad.so");
    KT_CHECK_EQ(after.hit.dlpi_tls_modid, before.max_tls_id + 1);
    address = (int *(*)(void))dlsym(h, "trad_address");
    KT_CHECK(address != NULL);
    if (!address) return;
    KT_CHECK_EQ(*address(), 77);
    KT_CHECK(dlsym(h, "trad_value") == address());
  }
}

static void thread_local_storage(void) {
  void *h = dlopen("./libdltls.so", RTLD_NOW);
  int *(*counter)(void);
  char *(*text)(void), *(*aligned)(void);
  long *(*zero)(void);
  struct walk w;
  int i;
  KT_CHECK(h != NULL);
  if (!h) return;
  counter = (int *(*)(void))dlsym(h, "tls_counter_address");
  text = (char *(*)(void))dlsym(h, "tls_text_address");
  zero = (long *(*)(void))dlsym(h, "tls_zero_address");
  aligned = (char *(*)(void))dlsym(h, "tls_aligned_address");
  KT_CHECK(counter && text && zero && aligned);
  if (!counter || !text || !zero || !aligned) return;
  KT_CHECK_EQ(*counter(), 5);
  KT_CHECK_STR(text(), "initial text");
  for (i = 0; i < 16; i++) KT_CHECK_EQ(zero()[i], 0);
  KT_CHECK_EQ(*aligned(), 'A');
  KT_CHECK_EQ((unsigned long)aligned() % 64, 0);
  /* dlsym of a TLS symbol gives the calling thread's instance. */
  KT_CHECK(dlsym(h, "tls_counter") == counter());
  KT_CHECK(dlsym(h, "tls_text") == text());
  *counter() = 9;
  KT_CHECK_EQ(*(int *)dlsym(h, "tls_counter"), 9);
  w = walk_modules("./libdltls.so");
  KT_CHECK_EQ(w.found, 1);
  KT_CHECK(w.hit.dlpi_tls_modid != 0);
  KT_CHECK(w.hit.dlpi_tls_data != NULL);
  if (w.hit.dlpi_tls_data) {
    char *block = w.hit.dlpi_tls_data;
    KT_CHECK((char *)counter() >= block && (char *)counter() < block + 4096);
    KT_CHECK((char *)text() >= block && (char *)text() < block + 4096);
  }
  /* Initial-exec TLS cannot reach a module loaded now. */
  KT_CHECK(dlopen("./libdltlsie.so", RTLD_NOW) == NULL);
  KT_CHECK_STR(dlerror(),
               "Error relocating ./libdltlsie.so: ie_var: initial-exec TLS resolves to dynamic definition in "
               "./libdltlsie.so");
}

static void addresses(void) {
  void *h = dlopen("./libdladdr.so", RTLD_NOW);
  char *first, *object;
  Dl_info info;
  struct walk w;
  int stack_variable = 0, i, calls = 0;
  if (!h) {
    KT_CHECK(h != NULL);
    return;
  }
  first = dlsym(h, "addr_first");
  object = dlsym(h, "addr_object");
  KT_CHECK(first && object);
  if (!first || !object) return;
  w = walk_modules("./libdladdr.so");
  KT_CHECK_EQ(w.found, 1);
  {
    struct {
      char *address;
      const char *name;
      void *symbol;
    } cases[] = {
        {first, "addr_first", first},
        {first + 4, "addr_first", first},
        {object, "addr_object", object},
        {object + 63, "addr_object", object},
        {(char *)dlsym(h, "addr_second") + 8, "addr_second", dlsym(h, "addr_second")},
        /* The ELF header: in the first segment, below every symbol. */
        {(char *)w.hit.dlpi_addr, NULL, NULL},
    };
    for (i = 0; i < (int)(sizeof cases / sizeof cases[0]); i++) {
      KT_CHECK_EQ(dladdr(cases[i].address, &info), 1);
      KT_CHECK_STR(info.dli_fname, "./libdladdr.so");
      KT_CHECK(info.dli_fbase == (void *)w.hit.dlpi_addr);
      KT_CHECK_STR(info.dli_sname, cases[i].name);
      KT_CHECK(info.dli_saddr == cases[i].symbol);
    }
  }
  /* The gap between the module's first two segments belongs to no module. */
  {
    const ElfW(Phdr) *load[2] = {NULL, NULL};
    int n = 0;
    for (i = 0; i < w.hit.dlpi_phnum && n < 2; i++)
      if (w.hit.dlpi_phdr[i].p_type == PT_LOAD) load[n++] = &w.hit.dlpi_phdr[i];
    KT_CHECK_EQ(n, 2);
    if (n == 2) {
      unsigned long end = w.hit.dlpi_addr + load[0]->p_vaddr + load[0]->p_memsz;
      unsigned long next = w.hit.dlpi_addr + load[1]->p_vaddr;
      KT_CHECK(end < next);
      KT_CHECK_EQ(dladdr((void *)end, &info), 0);
      KT_CHECK_EQ(dladdr((void *)(next - 1), &info), 0);
      KT_CHECK_EQ(dladdr((void *)next, &info), 1);
    }
  }
  KT_CHECK_EQ(dladdr(&stack_variable, &info), 0);
  KT_CHECK_EQ(dladdr(NULL, &info), 0);
  /* This library's own functions. */
  KT_CHECK_EQ(dladdr(dlsym(RTLD_DEFAULT, "dlopen"), &info), 1);
  KT_CHECK_STR(info.dli_sname, "dlopen");
  KT_CHECK(info.dli_saddr == dlsym(RTLD_DEFAULT, "dlopen"));
  /* dl_iterate_phdr stops at the first nonzero result and returns it. */
  KT_CHECK_EQ(dl_iterate_phdr(stop_at_second, &calls), 77);
  KT_CHECK_EQ(calls, 2);
}

static void generation(void) {
  unsigned long before = walk_modules(NULL).adds;
  KT_CHECK(dlopen("./libdlc.so", RTLD_NOW) != NULL);
  KT_CHECK(walk_modules(NULL).adds > before);
  before = walk_modules(NULL).adds;
  KT_CHECK(dlopen("./no-such-library.so", RTLD_NOW) == NULL);
  KT_CHECK_EQ(walk_modules(NULL).adds, before);
}

int main(void) {
  program_handle();
  errors_once();
  handles_and_info();
  this_library();
  local_and_global();
  lazy_binding();
  missing_dependency();
  unwinding();
  thread_local_storage();
  addresses();
  generation();
  if (!kt_failures) kt_write(1, "ok\n");
  return kt_finish();
}
