// Prologues of the legacy _init and _fini functions; crtn.o supplies the epilogues, and any
// .init/.fini code of other objects lands in between.
	.section .init, "ax", %progbits
	.global _init
	.type _init, %function
	.p2align 2
_init:
	stp	x29, x30, [sp, #-16]!
	mov	x29, sp

	.section .fini, "ax", %progbits
	.global _fini
	.type _fini, %function
	.p2align 2
_fini:
	stp	x29, x30, [sp, #-16]!
	mov	x29, sp

	.section .note.GNU-stack, "", %progbits
