/* <memory.h>: the traditional name of the memory functions' header. */
#ifndef _MEMORY_H
#define _MEMORY_H

#include <string.h>

#endif /* _MEMORY_H */
