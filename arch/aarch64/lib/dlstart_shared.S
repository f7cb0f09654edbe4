// Entry of the program interpreter, and the jump into the program.

	.text
	.global _dlstart
	.hidden _dlstart
	.type _dlstart, %function
	.p2align 2
// The kernel enters here with the initial process stack (argc, argv, environment, auxiliary
// vector). Nothing is relocated yet: the dynamic array is reached PC-relative.
_dlstart:
	mov	x29, #0
	mov	x30, #0
	mov	x0, sp
	adrp	x1, _DYNAMIC
	add	x1, x1, #:lo12:_DYNAMIC
	and	sp, x0, #-16
	b	relocate_self
	.size _dlstart, . - _dlstart

	.global enter_program
	.hidden enter_program
	.type enter_program, %function
	.p2align 2
// enter_program(stack pointer, entry): the stack pointer points at the argument count; no other
// register carries meaning at the program's entry.
enter_program:
	mov	sp, x0
	mov	x16, x1
	mov	x0, #0
	mov	x1, #0
	mov	x29, #0
	mov	x30, #0
	br	x16
	.size enter_program, . - enter_program

	.section .note.GNU-stack, "", %progbits
