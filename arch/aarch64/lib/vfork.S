// pid_t vfork(void)
//
// clone with CLONE_VM | CLONE_VFORK | SIGCHLD and nothing else: the child runs on the caller's
// stack until it execs or exits, so this function keeps its return address in x30 and writes
// nothing to memory; a child returning from here leaves the parent's frame as it found it.
	.text
	.global vfork
	.type vfork, %function
	.p2align 4
vfork:
	mov	x0, #0x4111
	mov	x1, #0
	mov	x2, #0
	mov	x3, #0
	mov	x4, #0
	mov	x8, #220		// clone
	svc	#0
	cmn	x0, #4095
	b.hs	1f
	ret
1:	b	_ZN4kest14syscall_failedEl	// -1 with errno
	.size vfork, . - vfork

	.section .note.GNU-stack, "", %progbits
