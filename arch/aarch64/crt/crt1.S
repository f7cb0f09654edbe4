// Program entry: the kernel (or the program interpreter) leaves argc at [sp], argv after it, and in
// x0 a finaliser of the interpreter, which this library does not need.
	.text
	.global _start
	.type _start, %function
_start:
	mov	x29, #0
	mov	x30, #0
	mov	x5, x0
	ldr	x1, [sp]
	add	x2, sp, #8
#ifdef __PIC__
	adrp	x0, :got:main
	ldr	x0, [x0, #:got_lo12:main]
#else
	adrp	x0, main
	add	x0, x0, #:lo12:main
#endif
	mov	x3, #0
	mov	x4, #0
	bl	__libc_start_main
	brk	#1000
	.size _start, . - _start

	.section .note.GNU-stack, "", %progbits
