/* <search.h>: hash tables, binary search trees, linear search and queues. */
#ifndef _SEARCH_H
#define _SEARCH_H

#include <features.h>

#define __KEST_NEED_size_t
#include <bits/kest_types.h>

/* Declares four separate kinds of container: a hash table, linear search over arrays, binary trees
   and linked-list splicing. Arrays and trees hold untyped pointers, so the caller's comparison
   function, which must order keys the same way on each call, gives them meaning. */
__KEST_BEGIN_DECLS

typedef enum { FIND, ENTER } ACTION;

typedef struct entry {
    char *key;
    void *data;
} ENTRY;

typedef enum { preorder, postorder, endorder, leaf } VISIT;

int hcreate(size_t) __KEST_NOEXCEPT;
void hdestroy(void) __KEST_NOEXCEPT;
/* The entry goes in by value. ENTER on a key that is already present returns the existing entry
   and leaves its data as it was. */
ENTRY *hsearch(ENTRY, ACTION) __KEST_NOEXCEPT;

void insque(void *, void *) __KEST_NOEXCEPT;
void remque(void *) __KEST_NOEXCEPT;

/* The count is a pointer because a miss appends the key and increments it, so the array needs room
   for one more element. */
void *lsearch(const void *, void *, size_t *, size_t, int (*)(const void *, const void *));
void *lfind(const void *, const void *, size_t *, size_t, int (*)(const void *, const void *));

void *tsearch(const void *, void **, int (*)(const void *, const void *));
void *tfind(const void *, void *const *, int (*)(const void *, const void *));
void *tdelete(const void *__KEST_RESTRICT, void **__KEST_RESTRICT, int (*)(const void *, const void *));
void twalk(const void *, void (*)(const void *, VISIT, int));

#if __KEST_GNU
/* The table of the reentrant functions; zero it before hcreate_r. */
struct hsearch_data {
    struct __kest_hash_table *__table;
    unsigned int __unused1;
    unsigned int __unused2;
};
int hcreate_r(size_t, struct hsearch_data *) __KEST_NOEXCEPT;
void hdestroy_r(struct hsearch_data *) __KEST_NOEXCEPT;
int hsearch_r(ENTRY, ACTION, ENTRY **, struct hsearch_data *) __KEST_NOEXCEPT;

void tdestroy(void *, void (*)(void *));

/* The element layout insque and remque work on. */
struct qelem {
    struct qelem *q_forw;
    struct qelem *q_back;
    char q_data[1];
};
#endif

__KEST_END_DECLS

#endif /* _SEARCH_H */
