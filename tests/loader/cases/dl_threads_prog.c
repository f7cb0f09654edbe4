/* Run-time loading with threads: the TLS of a library opened while 8 threads run is there, with
   its initial values, in each of them (through TLS descriptors, __tls_get_addr and dlsym) and in
   threads created afterwards; two threads opening the same library whose constructor sleeps both
   return only after the one constructor run has finished; loads and lookups from several threads
   at once. */
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ktest.h"

#define RUNNING 8

extern volatile int slow_started, slow_done, slow_runs;

static void *tls_lib, *trad_lib;
static volatile int opened;
static pthread_barrier_t start_barrier;

struct module_search {
  const char *name;
  void *tls_data;
};

static int find_tls(struct dl_phdr_info *info, size_t size, void *data) {
  struct module_search *s = data;
  (void)size;
  if (kt_streq(info->dlpi_name, s->name)) s->tls_data = info->dlpi_tls_data;
  return 0;
}

/* Checks the calling thread's instances of both libraries' TLS, then makes them its own. */
static void *check_tls(void *arg) {
  long id = (long)arg;
  int *(*counter)(void) = (int *(*)(void))dlsym(tls_lib, "tls_counter_address");
  char *(*text)(void) = (char *(*)(void))dlsym(tls_lib, "tls_text_address");
  char *(*aligned)(void) = (char *(*)(void))dlsym(tls_lib, "tls_aligned_address");
  long *(*zero)(void) = (long *(*)(void))dlsym(tls_lib, "tls_zero_address");
  int *(*trad)(void) = (int *(*)(void))dlsym(trad_lib, "trad_address");
  struct module_search s = {"./libdltls.so", NULL};
  int i;
  KT_CHECK(counter && text && aligned && zero && trad);
  if (!counter || !text || !aligned || !zero || !trad) return NULL;
  KT_CHECK_EQ(*counter(), 5);
  KT_CHECK_STR(text(), "initial text");
  KT_CHECK_EQ(*aligned(), 'A');
  KT_CHECK_EQ((unsigned long)aligned() % 64, 0);
  for (i = 0; i < 16; i++) KT_CHECK_EQ(zero()[i], 0);
  KT_CHECK_EQ(*trad(), 77);
  KT_CHECK(dlsym(tls_lib, "tls_counter") == counter());
  KT_CHECK(dlsym(trad_lib, "trad_value") == trad());
  dl_iterate_phdr(find_tls, &s);
  KT_CHECK(s.tls_data != NULL && (char *)counter() >= (char *)s.tls_data &&
           (char *)counter() < (char *)s.tls_data + 4096);
  /* Each thread has its own instance. */
  *counter() = (int)id;
  text()[0] = (char)('a' + id);
  *trad() = (int)(1000 + id);
  sched_yield();
  KT_CHECK_EQ(*counter(), id);
  KT_CHECK_EQ(text()[0], 'a' + id);
  KT_CHECK_EQ(*trad(), 1000 + id);
  return NULL;
}

static void *running(void *arg) {
  pthread_barrier_wait(&start_barrier);
  while (!__atomic_load_n(&opened, __ATOMIC_ACQUIRE)) sched_yield();
  return check_tls(arg);
}

static void tls_in_threads(void) {
  pthread_t t[RUNNING * 2];
  long i;
  KT_CHECK_EQ(pthread_barrier_init(&start_barrier, NULL, RUNNING + 1), 0);
  for (i = 0; i < RUNNING; i++) KT_CHECK_EQ(pthread_create(&t[i], NULL, running, (void *)(i + 1)), 0);
  pthread_barrier_wait(&start_barrier);
  /* The threads run (waiting for the flag) while the libraries are loaded. */
  tls_lib = dlopen("./libdltls.so", RTLD_NOW);
  trad_lib = dlopen("./libdltrad.so", RTLD_NOW);
  KT_CHECK(tls_lib && trad_lib);
  if (!tls_lib || !trad_lib) _exit(kt_finish());
  __atomic_store_n(&opened, 1, __ATOMIC_RELEASE);
  check_tls((void *)0);
  /* Threads created afterwards have the blocks in their static area. */
  for (i = RUNNING; i < 2 * RUNNING; i++) KT_CHECK_EQ(pthread_create(&t[i], NULL, check_tls, (void *)(i + 1)), 0);
  for (i = 0; i < 2 * RUNNING; i++) KT_CHECK_EQ(pthread_join(t[i], NULL), 0);
  KT_CHECK_EQ(*(int *)dlsym(tls_lib, "tls_counter"), 0);
}

static void *open_slow(void *arg) {
  void *h;
  int (*value)(void);
  if (arg) {
    /* The second opener starts while the first one's constructor sleeps. */
    while (!__atomic_load_n(&slow_started, __ATOMIC_SEQ_CST)) sched_yield();
    KT_CHECK_EQ(slow_done, 0);
  }
  h = dlopen("./libdlslow.so", RTLD_NOW);
  KT_CHECK(h != NULL);
  KT_CHECK_EQ(slow_done, 1);
  value = h ? (int (*)(void))dlsym(h, "slow_value") : NULL;
  KT_CHECK(value != NULL);
  if (value) KT_CHECK_EQ(value(), 31);
  return h;
}

static void one_constructor_run(void) {
  pthread_t first, second;
  void *a = NULL, *b = NULL;
  KT_CHECK_EQ(pthread_create(&first, NULL, open_slow, NULL), 0);
  KT_CHECK_EQ(pthread_create(&second, NULL, open_slow, (void *)1), 0);
  pthread_join(first, &a);
  pthread_join(second, &b);
  KT_CHECK(a != NULL && a == b);
  KT_CHECK_EQ(slow_runs, 1);
}

static const char *const libraries[] = {"./libdla.so", "./libdllocal.so", "./libdladdr.so", "./libdlprovider.so"};

static void *churn(void *arg) {
  long id = (long)arg, round;
  for (round = 0; round < 200; round++) {
    const char *name = libraries[(id + round) % 4];
    void *h = dlopen(name, RTLD_NOW);
    Dl_info info;
    KT_CHECK(h != NULL);
    if (!h) break;
    KT_CHECK(dlsym(RTLD_DEFAULT, "dlopen") != NULL);
    KT_CHECK(dlsym(h, "no_such_symbol") == NULL);
    KT_CHECK(kt_streq(dlerror(), "Symbol not found: no_such_symbol"));
    KT_CHECK_EQ(dladdr(dlsym(h, "dlsym"), &info), 1);
    KT_CHECK(dlopen("./no-such-library.so", RTLD_NOW) == NULL);
    KT_CHECK(kt_streq(dlerror(), "Error loading shared library ./no-such-library.so: No such file or directory"));
    KT_CHECK_EQ(dlclose(h), 0);
  }
  return NULL;
}

static void loads_at_once(void) {
  pthread_t t[4];
  long i;
  for (i = 0; i < 4; i++) KT_CHECK_EQ(pthread_create(&t[i], NULL, churn, (void *)i), 0);
  for (i = 0; i < 4; i++) pthread_join(t[i], NULL);
}

int main(void) {
  tls_in_threads();
  one_constructor_run();
  loads_at_once();
  if (!kt_failures) kt_write(1, "ok\n");
  return kt_finish();
}
