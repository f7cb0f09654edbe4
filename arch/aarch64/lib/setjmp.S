// setjmp, longjmp and sigsetjmp. A jmp_buf holds what the procedure call standard makes
// callee-saved: x19-x30 in words 0-11, sp in word 13, d8-d15 in words 14-21. sigsetjmp also uses
// word 22 (its caller's return address) and the mask area at byte 184 (the saved mask, then at
// byte 192 its caller's x19).
	.text

	.global setjmp
	.global _setjmp
	.global __setjmp
	.type setjmp, %function
	.type _setjmp, %function
	.type __setjmp, %function
	.p2align 4
setjmp:
_setjmp:
__setjmp:
	stp	x19, x20, [x0, #0]
	stp	x21, x22, [x0, #16]
	stp	x23, x24, [x0, #32]
	stp	x25, x26, [x0, #48]
	stp	x27, x28, [x0, #64]
	stp	x29, x30, [x0, #80]
	mov	x2, sp
	str	x2, [x0, #104]
	stp	d8, d9, [x0, #112]
	stp	d10, d11, [x0, #128]
	stp	d12, d13, [x0, #144]
	stp	d14, d15, [x0, #160]
	mov	x0, #0
	ret
	.size setjmp, . - setjmp
	.size _setjmp, . - _setjmp
	.size __setjmp, . - __setjmp

	.global longjmp
	.global _longjmp
	.global siglongjmp
	.type longjmp, %function
	.type _longjmp, %function
	.type siglongjmp, %function
	.p2align 4
longjmp:
_longjmp:
siglongjmp:
	ldp	x19, x20, [x0, #0]
	ldp	x21, x22, [x0, #16]
	ldp	x23, x24, [x0, #32]
	ldp	x25, x26, [x0, #48]
	ldp	x27, x28, [x0, #64]
	ldp	x29, x30, [x0, #80]
	ldr	x2, [x0, #104]
	mov	sp, x2
	ldp	d8, d9, [x0, #112]
	ldp	d10, d11, [x0, #128]
	ldp	d12, d13, [x0, #144]
	ldp	d14, d15, [x0, #160]
	// setjmp returns the value, or 1 when it is 0
	cmp	w1, #0
	csinc	w0, w1, wzr, ne
	br	x30
	.size longjmp, . - longjmp
	.size _longjmp, . - _longjmp
	.size siglongjmp, . - siglongjmp

	// sigsetjmp(buf, save): with save == 0 exactly setjmp. Otherwise the caller's return address
	// and x19 go into buf, and setjmp is called with x19 = buf, so that a later jump comes back to
	// the point after that call; the tail then saves (first return) or restores (after a jump) the
	// signal mask and returns to the original caller.
	.global sigsetjmp
	.global __sigsetjmp
	.type sigsetjmp, %function
	.type __sigsetjmp, %function
	.p2align 4
sigsetjmp:
__sigsetjmp:
	cbz	w1, setjmp
	str	x30, [x0, #176]
	str	x19, [x0, #192]
	mov	x19, x0
	bl	setjmp
	mov	w1, w0
	mov	x0, x19
	ldr	x30, [x0, #176]
	ldr	x19, [x0, #192]
	b	sigsetjmp_tail
	.size sigsetjmp, . - sigsetjmp
	.size __sigsetjmp, . - __sigsetjmp

	.section .note.GNU-stack, "", %progbits
