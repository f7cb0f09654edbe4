/*
 * <sys/param.h>: traditional system parameters and small arithmetic
 * helpers of BSD programs.
 */
#ifndef _SYS_PARAM_H
#define _SYS_PARAM_H

#include <features.h>
#include <endian.h>
#include <limits.h>
#include <sys/types.h>

#define MAXSYMLINKS 40
#define MAXHOSTNAMELEN 64
#define MAXNAMLEN 255
#define MAXPATHLEN 4096
#define NOFILE 256
#define NCARGS 131072
#define NGROUPS 32
#define CANBSIZE 255
#define NOGROUP 65535
#define HZ 100
#define EXEC_PAGESIZE 65536

/* Block sizes: DEV_BSIZE is the unit of st_blocks. */
#define DEV_BSIZE 512
#define DEV_BSHIFT 9
#define NBBY 8

/* Bit maps in arrays of bytes. */
#define setbit(a, i) ((a)[(i) / NBBY] |= 1 << ((i) % NBBY))
#define clrbit(a, i) ((a)[(i) / NBBY] &= ~(1 << ((i) % NBBY)))
#define isset(a, i) ((a)[(i) / NBBY] & (1 << ((i) % NBBY)))
#define isclr(a, i) (((a)[(i) / NBBY] & (1 << ((i) % NBBY))) == 0)

#define howmany(x, y) (((x) + ((y) - 1)) / (y))
#define roundup(x, y) ((((x) + ((y) - 1)) / (y)) * (y))
#define powerof2(x) ((((x) - 1) & (x)) == 0)

#define MIN(a, b) (((a) < (b)) ? (a) : (b))
#define MAX(a, b) (((a) > (b)) ? (a) : (b))

#endif /* _SYS_PARAM_H */
