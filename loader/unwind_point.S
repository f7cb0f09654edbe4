// The loader's own non-local return for failures inside dlopen: what the procedure call standard
// makes callee-saved (x19-x30, sp, d8-d15), like setjmp but private to the library, so the loader
// never calls an exported (interposable) function for it.
	.text

	.global save_unwind_point
	.hidden save_unwind_point
	.type save_unwind_point, %function
	.p2align 4
save_unwind_point:
	stp	x19, x20, [x0, #0]
	stp	x21, x22, [x0, #16]
	stp	x23, x24, [x0, #32]
	stp	x25, x26, [x0, #48]
	stp	x27, x28, [x0, #64]
	stp	x29, x30, [x0, #80]
	mov	x2, sp
	str	x2, [x0, #96]
	stp	d8, d9, [x0, #104]
	stp	d10, d11, [x0, #120]
	stp	d12, d13, [x0, #136]
	stp	d14, d15, [x0, #152]
	mov	x0, #0
	ret
	.size save_unwind_point, . - save_unwind_point

	.global unwind_to_point
	.hidden unwind_to_point
	.type unwind_to_point, %function
	.p2align 4
unwind_to_point:
	ldp	x19, x20, [x0, #0]
	ldp	x21, x22, [x0, #16]
	ldp	x23, x24, [x0, #32]
	ldp	x25, x26, [x0, #48]
	ldp	x27, x28, [x0, #64]
	ldp	x29, x30, [x0, #80]
	ldr	x2, [x0, #96]
	mov	sp, x2
	ldp	d8, d9, [x0, #104]
	ldp	d10, d11, [x0, #120]
	ldp	d12, d13, [x0, #136]
	ldp	d14, d15, [x0, #152]
	mov	x0, #1
	ret
	.size unwind_to_point, . - unwind_to_point

	.section .note.GNU-stack, "", %progbits
