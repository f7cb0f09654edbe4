// long kest_raw_clone(int (*entry)(void *), void *stack, unsigned long flags, void *argument,
//                    int *parent_tid, void *tls, int *child_tid)
//
// Starts a thread with the clone system call. The new thread begins on `stack` (aligned down to
// 16), where the entry and its argument are pushed before the call, so that the child finds them
// without touching anything the parent may change. The child calls entry(argument) and ends with
// the exit system call on its result; entry normally never returns. The parent gets the kernel's
// raw result: the new thread's id, or a negative error number.
	.text
	.global kest_raw_clone
	.hidden kest_raw_clone
	.type kest_raw_clone, %function
kest_raw_clone:
	and	x1, x1, #-16
	stp	x0, x3, [x1, #-16]!
	mov	x0, x2			// flags
	mov	x2, x4			// parent tid address
	mov	x3, x5			// thread pointer
	mov	x4, x6			// child tid address
	mov	x8, #220		// clone
	svc	#0
	cbz	x0, 1f
	ret
1:	mov	x29, #0
	mov	x30, #0
	ldp	x1, x0, [sp], #16
	blr	x1
	mov	x8, #93			// exit
	svc	#0
	brk	#1000
	.size kest_raw_clone, . - kest_raw_clone

// void kest_unmap_self_and_exit(void *start, unsigned long length)
//
// A detached thread's last act: unmaps the mapping that holds its own stack, then ends the thread
// with exit(0). Nothing between the two system calls touches the stack.
	.global kest_unmap_self_and_exit
	.hidden kest_unmap_self_and_exit
	.type kest_unmap_self_and_exit, %function
kest_unmap_self_and_exit:
	mov	x8, #215		// munmap
	svc	#0
1:	mov	x0, #0
	mov	x8, #93			// exit
	svc	#0
	b	1b
	.size kest_unmap_self_and_exit, . - kest_unmap_self_and_exit

	.section .note.GNU-stack, "", %progbits
