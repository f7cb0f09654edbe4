// long kest_cancel_stub(long a, long b, long c, long d, long e, long f, volatile int *requested,
//                       long number)
//
// The system-call stub of every cancellation point. From the load of the thread's cancellation
// flag (kest_cancel_stub_start) up to and including the svc instruction, nothing of the call has
// happened yet: the cancellation signal's handler moves an interrupted thread whose program counter
// lies in [kest_cancel_stub_start, kest_cancel_stub_end) to kest_cancel_stub_exit. The stub is a
// leaf and never touches x30, so the exit's tail call returns to the stub's caller with the result
// of act_on_cancellation (should it return at all).
	.text
	.global kest_cancel_stub
	.hidden kest_cancel_stub
	.global kest_cancel_stub_start
	.hidden kest_cancel_stub_start
	.global kest_cancel_stub_end
	.hidden kest_cancel_stub_end
	.global kest_cancel_stub_exit
	.hidden kest_cancel_stub_exit
	.type kest_cancel_stub, %function
	.p2align 4
kest_cancel_stub:
	mov	x8, x7
kest_cancel_stub_start:
	ldr	w9, [x6]
	cbnz	w9, kest_cancel_stub_exit
	svc	#0
kest_cancel_stub_end:
	ret
kest_cancel_stub_exit:
	b	_ZN4kest19act_on_cancellationEv
	.size kest_cancel_stub, . - kest_cancel_stub

	.section .note.GNU-stack, "", %progbits
