/*
 * <sys/queue.h>: intrusive singly- and doubly-linked lists, queues and
 * circular queues as macros.  The element type carries an ENTRY field;
 * the head is a small record declared with the matching HEAD macro.
 *
 *   SLIST   singly-linked list        insert at head or after an element
 *   LIST    doubly-linked list        O(1) removal of any element
 *   STAILQ  singly-linked tail queue  insert at head or tail
 *   SIMPLEQ the same, older names
 *   TAILQ   doubly-linked tail queue  traversal in both directions
 *   CIRCLEQ circular queue            the head is the end sentinel
 */
#ifndef _SYS_QUEUE_H
#define _SYS_QUEUE_H

#define __KEST_NEED_NULL
#include <bits/kest_types.h>

/* ---- Singly-linked lists -------------------------------------------- */
#define SLIST_HEAD(name, type) \
    struct name { struct type *slh_first; }
/* The head argument is unused here; it keeps the form the same as the tail-queue initialisers,
   which need it. */
#define SLIST_HEAD_INITIALIZER(head) { NULL }
#define SLIST_ENTRY(type) \
    struct { struct type *sle_next; }

#define SLIST_FIRST(head) ((head)->slh_first)
#define SLIST_EMPTY(head) ((head)->slh_first == NULL)
#define SLIST_NEXT(elm, field) ((elm)->field.sle_next)
#define SLIST_INIT(head) do { (head)->slh_first = NULL; } while (0)
/* The new element must take over the old successor first; in the other order it would end up
   pointing to itself. */
#define SLIST_INSERT_AFTER(slistelm, elm, field) do { \
    (elm)->field.sle_next = (slistelm)->field.sle_next; \
    (slistelm)->field.sle_next = (elm); \
} while (0)
/* Also right for an empty list, where the new element inherits NULL as its end marker. */
#define SLIST_INSERT_HEAD(head, elm, field) do { \
    (elm)->field.sle_next = (head)->slh_first; \
    (head)->slh_first = (elm); \
} while (0)
/* The list must not be empty, since the first element is dereferenced. The removed element keeps
   its old link. */
#define SLIST_REMOVE_HEAD(head, field) do { \
    (head)->slh_first = (head)->slh_first->field.sle_next; \
} while (0)
/* The given element stays and its successor goes, so a successor must exist. */
#define SLIST_REMOVE_AFTER(elm, field) do { \
    (elm)->field.sle_next = (elm)->field.sle_next->field.sle_next; \
} while (0)
/* Walks from the head to find the predecessor, so the cost grows with the position. The element
   must be on the list, or the walk runs through NULL. With A, B, C and C removed, the walk stops
   at B and B's link becomes NULL. The type argument is there to declare the cursor. */
#define SLIST_REMOVE(head, elm, type, field) do { \
    if ((head)->slh_first == (elm)) { \
        SLIST_REMOVE_HEAD((head), field); \
    } else { \
        struct type *__curelm = (head)->slh_first; \
        while (__curelm->field.sle_next != (elm)) \
            __curelm = __curelm->field.sle_next; \
        __curelm->field.sle_next = __curelm->field.sle_next->field.sle_next; \
    } \
} while (0)
/* The link is read after the body has run, so the body must not free or unlink the current
   element. */
#define SLIST_FOREACH(var, head, field) \
    for ((var) = (head)->slh_first; (var); (var) = (var)->field.sle_next)
/* The successor is saved in tvar before the body, which may then free var. The comma and 1 keep
   the condition true when that successor is NULL, so the last element is still visited. */
#define SLIST_FOREACH_SAFE(var, head, field, tvar) \
    for ((var) = (head)->slh_first; (var) && ((tvar) = (var)->field.sle_next, 1); (var) = (tvar))

/* ---- Doubly-linked lists -------------------------------------------- */
#define LIST_HEAD(name, type) \
    struct name { struct type *lh_first; }
#define LIST_HEAD_INITIALIZER(head) { NULL }
/* le_prev holds the address of whichever pointer leads to this element: the head's lh_first or the
   predecessor's le_next. Removal and insertion before an element therefore need no head. */
#define LIST_ENTRY(type) \
    struct { struct type *le_next; struct type **le_prev; }

#define LIST_FIRST(head) ((head)->lh_first)
#define LIST_EMPTY(head) ((head)->lh_first == NULL)
#define LIST_NEXT(elm, field) ((elm)->field.le_next)
#define LIST_INIT(head) do { (head)->lh_first = NULL; } while (0)
/* The old successor's back pointer is fixed while listelm still leads to it; once le_next is
   overwritten that path is gone. */
#define LIST_INSERT_AFTER(listelm, elm, field) do { \
    if (((elm)->field.le_next = (listelm)->field.le_next) != NULL) \
        (listelm)->field.le_next->field.le_prev = &(elm)->field.le_next; \
    (listelm)->field.le_next = (elm); \
    (elm)->field.le_prev = &(listelm)->field.le_next; \
} while (0)
/* Storing through le_prev updates either the head or the predecessor, so inserting before the
   first element needs no special case. */
#define LIST_INSERT_BEFORE(listelm, elm, field) do { \
    (elm)->field.le_prev = (listelm)->field.le_prev; \
    (elm)->field.le_next = (listelm); \
    *(listelm)->field.le_prev = (elm); \
    (listelm)->field.le_prev = &(elm)->field.le_next; \
} while (0)
/* An empty list has no old first element whose back pointer needs to move, hence the NULL test. */
#define LIST_INSERT_HEAD(head, elm, field) do { \
    if (((elm)->field.le_next = (head)->lh_first) != NULL) \
        (head)->lh_first->field.le_prev = &(elm)->field.le_next; \
    (head)->lh_first = (elm); \
    (elm)->field.le_prev = &(head)->lh_first; \
} while (0)
/* Bridges the neighbours in constant time; for the first element the last store changes lh_first.
   The element's own links stay stale and must not be followed. */
#define LIST_REMOVE(elm, field) do { \
    if ((elm)->field.le_next != NULL) \
        (elm)->field.le_next->field.le_prev = (elm)->field.le_prev; \
    *(elm)->field.le_prev = (elm)->field.le_next; \
} while (0)
#define LIST_FOREACH(var, head, field) \
    for ((var) = (head)->lh_first; (var); (var) = (var)->field.le_next)
/* Only the saved successor is protected from the body; if the body frees tvar's element, the next
   step uses freed memory. */
#define LIST_FOREACH_SAFE(var, head, field, tvar) \
    for ((var) = (head)->lh_first; (var) && ((tvar) = (var)->field.le_next, 1); (var) = (tvar))

/* ---- Singly-linked tail queues -------------------------------------- */
#define STAILQ_HEAD(name, type) \
    struct name { struct type *stqh_first; struct type **stqh_last; }
/* Takes the head variable itself, not a pointer to it, because the last pointer must hold the
   address of that very variable's first field. */
#define STAILQ_HEAD_INITIALIZER(head) { NULL, &(head).stqh_first }
#define STAILQ_ENTRY(type) \
    struct { struct type *stqe_next; }

#define STAILQ_FIRST(head) ((head)->stqh_first)
#define STAILQ_EMPTY(head) ((head)->stqh_first == NULL)
#define STAILQ_NEXT(elm, field) ((elm)->field.stqe_next)
/* stqh_last is the address of the NULL link that ends the queue. In an empty queue that is
   stqh_first, which lets a tail insert skip any empty test. */
#define STAILQ_INIT(head) do { \
    (head)->stqh_first = NULL; \
    (head)->stqh_last = &(head)->stqh_first; \
} while (0)
/* Only an insert into an empty queue moves the tail, since the new element is then also the last. */
#define STAILQ_INSERT_HEAD(head, elm, field) do { \
    if (((elm)->field.stqe_next = (head)->stqh_first) == NULL) \
        (head)->stqh_last = &(elm)->field.stqe_next; \
    (head)->stqh_first = (elm); \
} while (0)
/* On an empty queue the store through stqh_last sets stqh_first to A, and the tail becomes the
   address of A's link. Adding B then writes A's link. The store must come before stqh_last moves,
   or the element would link to itself. */
#define STAILQ_INSERT_TAIL(head, elm, field) do { \
    (elm)->field.stqe_next = NULL; \
    *(head)->stqh_last = (elm); \
    (head)->stqh_last = &(elm)->field.stqe_next; \
} while (0)
/* The head is needed because inserting after the last element moves the tail. */
#define STAILQ_INSERT_AFTER(head, listelm, elm, field) do { \
    if (((elm)->field.stqe_next = (listelm)->field.stqe_next) == NULL) \
        (head)->stqh_last = &(elm)->field.stqe_next; \
    (listelm)->field.stqe_next = (elm); \
} while (0)
/* When the queue becomes empty the tail must return to the head, or the next tail insert would
   write into the removed element. The queue must not be empty beforehand. */
#define STAILQ_REMOVE_HEAD(head, field) do { \
    if (((head)->stqh_first = (head)->stqh_first->field.stqe_next) == NULL) \
        (head)->stqh_last = &(head)->stqh_first; \
} while (0)
/* Finds the predecessor by a linear walk, and the element must be present. If it was the last one,
   the tail moves back to the predecessor's link. */
#define STAILQ_REMOVE(head, elm, type, field) do { \
    if ((head)->stqh_first == (elm)) { \
        STAILQ_REMOVE_HEAD((head), field); \
    } else { \
        struct type *__curelm = (head)->stqh_first; \
        while (__curelm->field.stqe_next != (elm)) \
            __curelm = __curelm->field.stqe_next; \
        if ((__curelm->field.stqe_next = __curelm->field.stqe_next->field.stqe_next) == NULL) \
            (head)->stqh_last = &__curelm->field.stqe_next; \
    } \
} while (0)
/* Moves all of head2 behind head1 in constant time, then empties head2 so that the two heads do
   not share a tail. An empty head2 is skipped because its tail points into its own head, which
   head1 must not adopt. */
#define STAILQ_CONCAT(head1, head2) do { \
    if (!STAILQ_EMPTY((head2))) { \
        *(head1)->stqh_last = (head2)->stqh_first; \
        (head1)->stqh_last = (head2)->stqh_last; \
        STAILQ_INIT((head2)); \
    } \
} while (0)
#define STAILQ_FOREACH(var, head, field) \
    for ((var) = (head)->stqh_first; (var); (var) = (var)->field.stqe_next)
#define STAILQ_FOREACH_SAFE(var, head, field, tvar) \
    for ((var) = (head)->stqh_first; (var) && ((tvar) = (var)->field.stqe_next, 1); (var) = (tvar))

/* ---- Simple queues: the older names of the same structure ------------ */
#define SIMPLEQ_HEAD(name, type) \
    struct name { struct type *sqh_first; struct type **sqh_last; }
/* As with STAILQ, this takes the variable itself and ties the tail to its own first field, so a
   copied head would keep pointing into the original. */
#define SIMPLEQ_HEAD_INITIALIZER(head) { NULL, &(head).sqh_first }
#define SIMPLEQ_ENTRY(type) \
    struct { struct type *sqe_next; }

#define SIMPLEQ_FIRST(head) ((head)->sqh_first)
#define SIMPLEQ_EMPTY(head) ((head)->sqh_first == NULL)
#define SIMPLEQ_NEXT(elm, field) ((elm)->field.sqe_next)
#define SIMPLEQ_INIT(head) do { \
    (head)->sqh_first = NULL; \
    (head)->sqh_last = &(head)->sqh_first; \
} while (0)
#define SIMPLEQ_INSERT_HEAD(head, elm, field) do { \
    if (((elm)->field.sqe_next = (head)->sqh_first) == NULL) \
        (head)->sqh_last = &(elm)->field.sqe_next; \
    (head)->sqh_first = (elm); \
} while (0)
/* The NULL link is set before the element is published, so the queue stays properly ended. */
#define SIMPLEQ_INSERT_TAIL(head, elm, field) do { \
    (elm)->field.sqe_next = NULL; \
    *(head)->sqh_last = (elm); \
    (head)->sqh_last = &(elm)->field.sqe_next; \
} while (0)
#define SIMPLEQ_INSERT_AFTER(head, listelm, elm, field) do { \
    if (((elm)->field.sqe_next = (listelm)->field.sqe_next) == NULL) \
        (head)->sqh_last = &(elm)->field.sqe_next; \
    (listelm)->field.sqe_next = (elm); \
} while (0)
/* Requires a non-empty queue, and resets the tail when the last element leaves. */
#define SIMPLEQ_REMOVE_HEAD(head, field) do { \
    if (((head)->sqh_first = (head)->sqh_first->field.sqe_next) == NULL) \
        (head)->sqh_last = &(head)->sqh_first; \
} while (0)
/* A linear search like STAILQ_REMOVE, with the same need for the element to be present. */
#define SIMPLEQ_REMOVE(head, elm, type, field) do { \
    if ((head)->sqh_first == (elm)) { \
        SIMPLEQ_REMOVE_HEAD((head), field); \
    } else { \
        struct type *__curelm = (head)->sqh_first; \
        while (__curelm->field.sqe_next != (elm)) \
            __curelm = __curelm->field.sqe_next; \
        if ((__curelm->field.sqe_next = __curelm->field.sqe_next->field.sqe_next) == NULL) \
            (head)->sqh_last = &__curelm->field.sqe_next; \
    } \
} while (0)
/* Advances through var after the body, so removing and freeing var inside the loop breaks it. */
#define SIMPLEQ_FOREACH(var, head, field) \
    for ((var) = (head)->sqh_first; (var); (var) = (var)->field.sqe_next)

/* ---- Tail queues ---------------------------------------------------- */
/* The head and the entry have the same layout (next, pointer to the
   previous next field), which TAILQ_LAST and TAILQ_PREV rely on. */
#define TAILQ_HEAD(name, type) \
    struct name { struct type *tqh_first; struct type **tqh_last; }
#define TAILQ_HEAD_INITIALIZER(head) { NULL, &(head).tqh_first }
#define TAILQ_ENTRY(type) \
    struct { struct type *tqe_next; struct type **tqe_prev; }

#define TAILQ_FIRST(head) ((head)->tqh_first)
#define TAILQ_EMPTY(head) ((head)->tqh_first == NULL)
#define TAILQ_NEXT(elm, field) ((elm)->field.tqe_next)
/* tqh_last is the address of the last element's entry; read as a head, its second field is that
   element's tqe_prev, the address of the pointer leading to it. With A and B this reaches A's
   link, which holds B. On an empty queue the head is read as itself and gives NULL. */
#define TAILQ_LAST(head, headname) \
    (*(((struct headname *)((head)->tqh_last))->tqh_last))
/* Steps back to the previous entry, then follows its own back pointer to the pointer naming that
   element. For the first element the previous entry is the head, whose tqh_last leads to the final
   NULL, so the result is NULL. */
#define TAILQ_PREV(elm, headname, field) \
    (*(((struct headname *)((elm)->field.tqe_prev))->tqh_last))
#define TAILQ_INIT(head) do { \
    (head)->tqh_first = NULL; \
    (head)->tqh_last = &(head)->tqh_first; \
} while (0)
/* One of two back references moves: the old first element's tqe_prev or, if the queue was empty,
   the head's tail. */
#define TAILQ_INSERT_HEAD(head, elm, field) do { \
    if (((elm)->field.tqe_next = (head)->tqh_first) != NULL) \
        (head)->tqh_first->field.tqe_prev = &(elm)->field.tqe_next; \
    else \
        (head)->tqh_last = &(elm)->field.tqe_next; \
    (head)->tqh_first = (elm); \
    (elm)->field.tqe_prev = &(head)->tqh_first; \
} while (0)
/* The old tail is copied into tqe_prev before it is overwritten, since it is the address of the
   link that will hold this element. */
#define TAILQ_INSERT_TAIL(head, elm, field) do { \
    (elm)->field.tqe_next = NULL; \
    (elm)->field.tqe_prev = (head)->tqh_last; \
    *(head)->tqh_last = (elm); \
    (head)->tqh_last = &(elm)->field.tqe_next; \
} while (0)
/* Uses the new element's copied link to reach the old successor; without one, the new element
   becomes the tail. */
#define TAILQ_INSERT_AFTER(head, listelm, elm, field) do { \
    if (((elm)->field.tqe_next = (listelm)->field.tqe_next) != NULL) \
        (elm)->field.tqe_next->field.tqe_prev = &(elm)->field.tqe_next; \
    else \
        (head)->tqh_last = &(elm)->field.tqe_next; \
    (listelm)->field.tqe_next = (elm); \
    (elm)->field.tqe_prev = &(listelm)->field.tqe_next; \
} while (0)
/* Needs no head, because an element placed before another can never be the last. */
#define TAILQ_INSERT_BEFORE(listelm, elm, field) do { \
    (elm)->field.tqe_prev = (listelm)->field.tqe_prev; \
    (elm)->field.tqe_next = (listelm); \
    *(listelm)->field.tqe_prev = (elm); \
    (listelm)->field.tqe_prev = &(elm)->field.tqe_next; \
} while (0)
/* Constant time. Removing the last element hands its tqe_prev to the head as the new tail, which
   for a sole element is the address of tqh_first. */
#define TAILQ_REMOVE(head, elm, field) do { \
    if ((elm)->field.tqe_next != NULL) \
        (elm)->field.tqe_next->field.tqe_prev = (elm)->field.tqe_prev; \
    else \
        (head)->tqh_last = (elm)->field.tqe_prev; \
    *(elm)->field.tqe_prev = (elm)->field.tqe_next; \
} while (0)
/* Unlike STAILQ_CONCAT this needs the field name, to point head2's first element back at head1's
   old tail. That must happen before head1's tail is replaced. */
#define TAILQ_CONCAT(head1, head2, field) do { \
    if (!TAILQ_EMPTY(head2)) { \
        *(head1)->tqh_last = (head2)->tqh_first; \
        (head2)->tqh_first->field.tqe_prev = (head1)->tqh_last; \
        (head1)->tqh_last = (head2)->tqh_last; \
        TAILQ_INIT((head2)); \
    } \
} while (0)
#define TAILQ_FOREACH(var, head, field) \
    for ((var) = (head)->tqh_first; (var); (var) = (var)->field.tqe_next)
/* tvar must not be removed by the body, since the loop continues from it. */
#define TAILQ_FOREACH_SAFE(var, head, field, tvar) \
    for ((var) = (head)->tqh_first; (var) && ((tvar) = (var)->field.tqe_next, 1); (var) = (tvar))
/* Needs the head's struct name for the casts in TAILQ_LAST and TAILQ_PREV. The current element
   must still be linked when the step runs. */
#define TAILQ_FOREACH_REVERSE(var, head, headname, field) \
    for ((var) = TAILQ_LAST((head), headname); (var); (var) = TAILQ_PREV((var), headname, field))

/* ---- Circular queues ------------------------------------------------ */
/* The head itself, cast to the element type, marks both ends. */
#define CIRCLEQ_HEAD(name, type) \
    struct name { struct type *cqh_first; struct type *cqh_last; }
/* Both ends start out pointing at the head variable, so the head must not be copied or moved
   afterwards. */
#define CIRCLEQ_HEAD_INITIALIZER(head) { (void *)&(head), (void *)&(head) }
#define CIRCLEQ_ENTRY(type) \
    struct { struct type *cqe_next; struct type *cqe_prev; }

#define CIRCLEQ_FIRST(head) ((head)->cqh_first)
#define CIRCLEQ_LAST(head) ((head)->cqh_last)
/* Emptiness is a comparison with the head; the links of an initialised queue are never NULL. */
#define CIRCLEQ_EMPTY(head) ((head)->cqh_first == (void *)(head))
#define CIRCLEQ_NEXT(elm, field) ((elm)->field.cqe_next)
#define CIRCLEQ_PREV(elm, field) ((elm)->field.cqe_prev)
#define CIRCLEQ_INIT(head) do { \
    (head)->cqh_first = (void *)(head); \
    (head)->cqh_last = (void *)(head); \
} while (0)
/* If listelm was last, its successor is the head, which has no entry field, so cqh_last is updated
   instead of a neighbour's back link. */
#define CIRCLEQ_INSERT_AFTER(head, listelm, elm, field) do { \
    (elm)->field.cqe_next = (listelm)->field.cqe_next; \
    (elm)->field.cqe_prev = (listelm); \
    if ((listelm)->field.cqe_next == (void *)(head)) \
        (head)->cqh_last = (elm); \
    else \
        (listelm)->field.cqe_next->field.cqe_prev = (elm); \
    (listelm)->field.cqe_next = (elm); \
} while (0)
/* The mirror case: when listelm was first, cqh_first takes the new element. */
#define CIRCLEQ_INSERT_BEFORE(head, listelm, elm, field) do { \
    (elm)->field.cqe_next = (listelm); \
    (elm)->field.cqe_prev = (listelm)->field.cqe_prev; \
    if ((listelm)->field.cqe_prev == (void *)(head)) \
        (head)->cqh_first = (elm); \
    else \
        (listelm)->field.cqe_prev->field.cqe_next = (elm); \
    (listelm)->field.cqe_prev = (elm); \
} while (0)
/* An empty queue is recognised by cqh_last still being the head; the element then becomes both
   first and last. */
#define CIRCLEQ_INSERT_HEAD(head, elm, field) do { \
    (elm)->field.cqe_next = (head)->cqh_first; \
    (elm)->field.cqe_prev = (void *)(head); \
    if ((head)->cqh_last == (void *)(head)) \
        (head)->cqh_last = (elm); \
    else \
        (head)->cqh_first->field.cqe_prev = (elm); \
    (head)->cqh_first = (elm); \
} while (0)
/* The new element's next link is the head, which is what ends a forward traversal. */
#define CIRCLEQ_INSERT_TAIL(head, elm, field) do { \
    (elm)->field.cqe_next = (void *)(head); \
    (elm)->field.cqe_prev = (head)->cqh_last; \
    if ((head)->cqh_first == (void *)(head)) \
        (head)->cqh_first = (elm); \
    else \
        (head)->cqh_last->field.cqe_next = (elm); \
    (head)->cqh_last = (elm); \
} while (0)
/* Each side is repaired on its own, in the head or in a neighbour. Removing the only element
   stores the head's address in both ends, which is the empty state again. */
#define CIRCLEQ_REMOVE(head, elm, field) do { \
    if ((elm)->field.cqe_next == (void *)(head)) \
        (head)->cqh_last = (elm)->field.cqe_prev; \
    else \
        (elm)->field.cqe_next->field.cqe_prev = (elm)->field.cqe_prev; \
    if ((elm)->field.cqe_prev == (void *)(head)) \
        (head)->cqh_first = (elm)->field.cqe_next; \
    else \
        (elm)->field.cqe_prev->field.cqe_next = (elm)->field.cqe_next; \
} while (0)
/* After a full pass var equals the head, not NULL, and must not be used as an element. */
#define CIRCLEQ_FOREACH(var, head, field) \
    for ((var) = (head)->cqh_first; (var) != (const void *)(head); (var) = (var)->field.cqe_next)
#define CIRCLEQ_FOREACH_REVERSE(var, head, field) \
    for ((var) = (head)->cqh_last; (var) != (const void *)(head); (var) = (var)->field.cqe_prev)
/* Wraps past the head to the first element; with a single element it returns that same element. */
#define CIRCLEQ_LOOP_NEXT(head, elm, field) \
    (((elm)->field.cqe_next == (void *)(head)) ? ((head)->cqh_first) : ((elm)->field.cqe_next))
#define CIRCLEQ_LOOP_PREV(head, elm, field) \
    (((elm)->field.cqe_prev == (void *)(head)) ? ((head)->cqh_last) : ((elm)->field.cqe_prev))

#endif /* _SYS_QUEUE_H */
