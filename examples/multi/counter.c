/*
 * Counts upward from 1 in a static int, without any locking.
 */
#include "counter.h"

static int value;

int counter_next(void) { return ++value; }
