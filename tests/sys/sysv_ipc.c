// test: vm
/* System V message queues, semaphore sets and shared memory between two processes (the child is
 * a plain clone of this one): messages by type and in order, a ping-pong over two semaphores
 * that guards a counter in a shared segment, and the records msgctl, semctl and shmctl return. */
#define _GNU_SOURCE
#include <errno.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

#include "ktest.h"

#define ROUNDS 200

struct message {
  long mtype;
  char text[32];
};

static int queue, sems, segment;

static int sem_change(int num, int delta) {
  struct sembuf op;
  op.sem_num = (unsigned short)num;
  op.sem_op = (short)delta;
  op.sem_flg = 0;
  return semop(sems, &op, 1);
}

/* The child: sends messages of types 3, 1, 2, then takes turns with the parent on the counter. */
static int child(void *arg) {
  struct message m;
  int i, *counter = shmat(segment, NULL, 0);
  (void)arg;
  if (counter == (void *)-1) return 10;
  for (i = 0; i < 3; i++) {
    static const long types[3] = {3, 1, 2};
    memset(&m, 0, sizeof m);
    m.mtype = types[i];
    m.text[0] = (char)('a' + i);
    if (msgsnd(queue, &m, sizeof m.text, 0) != 0) return 11;
  }
  for (i = 0; i < ROUNDS; i++) {
    if (sem_change(1, -1) != 0) return 12; /* the child's turn */
    if (*counter != 2 * i + 1) return 13;
    ++*counter;
    if (sem_change(0, 1) != 0) return 14;  /* the parent's turn */
  }
  strcpy((char *)(counter + 1), "written by the child");
  if (shmdt(counter) != 0) return 15;
  return 0;
}

/* Starts fn in a child process (a plain clone, as fork would make one) and returns its pid. */
static long start_child(int (*fn)(void *)) {
  long pid = syscall(SYS_clone, 17 /* SIGCHLD */, 0, 0, 0, 0);
  if (pid == 0) {
    /* What the library's fork would do: the child's own thread ID in its descriptor. */
    char *tp;
    __asm__("mrs %0, tpidr_el0" : "=r"(tp));
    *(int *)(tp - 200 + 32) = (int)syscall(SYS_gettid);
    _exit(fn(NULL));
  }
  return pid;
}

int main(void) {
  struct message m;
  struct msqid_ds mq;
  struct semid_ds sd;
  struct shmid_ds sh;
  unsigned short values[2] = {0, 0};
  int i, status = -1, *counter;
  long pid;

  queue = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
  sems = semget(IPC_PRIVATE, 2, IPC_CREAT | 0600);
  segment = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
  KT_CHECK(queue >= 0 && sems >= 0 && segment >= 0);
  KT_CHECK_EQ(semctl(sems, 0, SETALL, values), 0);
  counter = shmat(segment, NULL, 0);
  KT_CHECK(counter != (void *)-1);
  *counter = 0;

  pid = start_child(child);
  KT_CHECK(pid > 0);

  /* messages: by type first, then whatever comes first */
  KT_CHECK_EQ(msgrcv(queue, &m, sizeof m.text, 2, 0), (long)sizeof m.text);
  KT_CHECK_EQ(m.mtype, 2);
  KT_CHECK_EQ(m.text[0], 'c');
  KT_CHECK_EQ(msgrcv(queue, &m, sizeof m.text, 0, 0), (long)sizeof m.text);
  KT_CHECK_EQ(m.mtype, 3);
  KT_CHECK_EQ(m.text[0], 'a');
  KT_CHECK_EQ(msgrcv(queue, &m, sizeof m.text, -5, 0), (long)sizeof m.text); /* the lowest type */
  KT_CHECK_EQ(m.mtype, 1);
  KT_CHECK_EQ(msgrcv(queue, &m, sizeof m.text, 0, IPC_NOWAIT), -1);
  KT_CHECK_EQ(errno, ENOMSG);

  /* the counter: strictly alternating turns */
  for (i = 0; i < ROUNDS; i++) {
    KT_CHECK_EQ(*counter, 2 * i);
    ++*counter;
    KT_CHECK_EQ(sem_change(1, 1), 0);
    KT_CHECK_EQ(sem_change(0, -1), 0);
  }
  KT_CHECK_EQ(syscall(SYS_wait4, pid, &status, 0, 0), pid);
  KT_CHECK_EQ(status, 0);
  KT_CHECK_EQ(*counter, 2 * ROUNDS);
  KT_CHECK_STR((char *)(counter + 1), "written by the child");

  /* the records */
  KT_CHECK_EQ(msgctl(queue, IPC_STAT, &mq), 0);
  KT_CHECK_EQ(mq.msg_qnum, 0);
  KT_CHECK_EQ(mq.msg_lspid, pid);
  /* (msg_lrpid is not checked: user-mode emulation loses it in its record conversion) */
  KT_CHECK_EQ(mq.msg_perm.mode & 0777, 0600);
  KT_CHECK_EQ(mq.msg_perm.uid, geteuid());
  KT_CHECK(mq.msg_qbytes > 0);
  KT_CHECK(mq.msg_stime > 1000000000L);
  KT_CHECK_EQ(semctl(sems, 0, IPC_STAT, &sd), 0);
  KT_CHECK_EQ(sd.sem_nsems, 2);
  KT_CHECK_EQ(sd.sem_perm.cuid, geteuid());
  KT_CHECK_EQ(semctl(sems, 0, GETPID), getpid());
  KT_CHECK_EQ(semctl(sems, 1, GETVAL), 0);
  KT_CHECK_EQ(shmctl(segment, IPC_STAT, &sh), 0);
  KT_CHECK_EQ(sh.shm_segsz, 4096);
  KT_CHECK_EQ(sh.shm_nattch, 1);
  KT_CHECK_EQ(sh.shm_cpid, getpid());
  KT_CHECK_EQ(sh.shm_lpid, pid);
  KT_CHECK_EQ(sh.shm_perm.mode & 0777, 0600);

  /* a timed semaphore wait that expires */
  {
    struct sembuf op = {0, -1, 0};
    struct timespec ts = {0, 20000000};
    KT_CHECK_EQ(semtimedop(sems, &op, 1, &ts), -1);
    KT_CHECK_EQ(errno, EAGAIN);
  }

  KT_CHECK_EQ(shmdt(counter), 0);
  KT_CHECK_EQ(shmctl(segment, IPC_RMID, NULL), 0);
  KT_CHECK_EQ(semctl(sems, 0, IPC_RMID), 0);
  KT_CHECK_EQ(msgctl(queue, IPC_RMID, NULL), 0);
  KT_CHECK_EQ(msgsnd(queue, &m, 1, 0), -1);
  KT_CHECK(errno == EINVAL || errno == EIDRM);
  return kt_finish();
}
