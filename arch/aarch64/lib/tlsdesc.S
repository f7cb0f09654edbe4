// TLS descriptor resolvers. A descriptor is two words: this resolver, then its argument. The caller
// passes the descriptor's address in x0 and gets the variable's offset from the thread pointer back
// in x0; every other register (x1 included) must survive.

	.text
	.global tlsdesc_static_resolver
	.hidden tlsdesc_static_resolver
	.type tlsdesc_static_resolver, %function
	.p2align 2
// The block is in the static area: the argument is the offset itself.
tlsdesc_static_resolver:
	ldr	x0, [x0, #8]
	ret
	.size tlsdesc_static_resolver, . - tlsdesc_static_resolver

	.global tlsdesc_dynamic_resolver
	.hidden tlsdesc_dynamic_resolver
	.type tlsdesc_dynamic_resolver, %function
	.p2align 2
// The argument points to (module ID, offset): the result is DTV[ID] + offset - thread pointer. The
// DTV pointer is the last word of the thread descriptor, just below the thread pointer.
tlsdesc_dynamic_resolver:
	stp	x1, x2, [sp, #-16]!
	ldr	x0, [x0, #8]
	ldr	x1, [x0]
	mrs	x2, tpidr_el0
	ldr	x2, [x2, #-8]
	ldr	x1, [x2, x1, lsl #3]
	ldr	x0, [x0, #8]
	add	x0, x0, x1
	mrs	x2, tpidr_el0
	sub	x0, x0, x2
	ldp	x1, x2, [sp], #16
	ret
	.size tlsdesc_dynamic_resolver, . - tlsdesc_dynamic_resolver

	.section .note.GNU-stack, "", %progbits
