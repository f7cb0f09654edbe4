// long kest_cancel_stub(long a, long b, long c, long d, long e, long f, long number,
//                       volatile int *requested)
//
// The system-call stub of every cancellation point. From the load of the thread's cancellation
// flag (kest_cancel_stub_start) up to and including the svc instruction, nothing of the call has
// happened yet: the cancellation signal's handler moves an interrupted thread whose program counter
// lies in [kest_cancel_stub_start, kest_cancel_stub_end) to kest_cancel_stub_exit. The stub is a
// leaf and never touches x30, so the exit's tail call returns to the stub's caller with the result
// of act_on_cancellation (should it return at all). A call that ended with EINTR goes on to
// kest_cancel_after_interruption, which acts on a request that arrived while it blocked.
	.text
	.global kest_cancel_stub
	.hidden kest_cancel_stub
	.global kest_cancel_stub_start
	.hidden kest_cancel_stub_start
	.global kest_cancel_stub_end
	.hidden kest_cancel_stub_end
	.global kest_cancel_stub_exit
	.hidden kest_cancel_stub_exit
	.hidden kest_cancel_after_interruption
	.type kest_cancel_stub, %function
	.p2align 4
kest_cancel_stub:
	mov	x8, x6
kest_cancel_stub_start:
	ldr	w9, [x7]
	cbnz	w9, kest_cancel_stub_exit
	svc	#0
kest_cancel_stub_end:
	cmn	x0, #4
	b.eq	1f
	ret
	// EINTR: x8 still holds the number (the kernel preserves every register but x0).
1:	mov	x0, x8
	b	kest_cancel_after_interruption
kest_cancel_stub_exit:
	b	_ZN4kest19act_on_cancellationEv
	.size kest_cancel_stub, . - kest_cancel_stub

	.section .note.GNU-stack, "", %progbits
