// The restorer of every handler the library installs: return from the signal frame.
	.text
	.global signal_return_trampoline
	.hidden signal_return_trampoline
	.type signal_return_trampoline, %function
	.p2align 4
signal_return_trampoline:
	mov	x8, #139	// rt_sigreturn
	svc	#0
	.size signal_return_trampoline, . - signal_return_trampoline

	.section .note.GNU-stack, "", %progbits
