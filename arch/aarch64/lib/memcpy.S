// memcpy and memmove.
//
// memcpy covers each size class up to 128 bytes with at most four possibly overlapping pairs of
// wide loads and stores, with every load of a class done before its first store: no byte loop
// above 3 bytes and no branch on alignment. Above 128 bytes the destination is aligned to 16 and
// 64 bytes move per iteration, loading each block before the previous one is stored.
//
// memmove relies on two properties of this memcpy: the classes up to 128 bytes load everything
// before they store, so any overlap is harmless; and the long copy runs forward, never storing to
// an address above one it has yet to load, so it is also correct for an overlapping destination
// below the source.
//
// Registers: x0 dst (returned), x1 src, x2 n; x4 src end, x5 dst end.

	// Aligned to 512, more than the code's size, so that no link places it across a 4 KiB
	// boundary (see KEST_PAGE_SAFE in string/string_core.h).
	.section .text.memcpy, "ax", %progbits
	.p2align 9
	.global memcpy
	.type memcpy, %function
memcpy:
.Lmemcpy:
	add	x4, x1, x2
	add	x5, x0, x2
	cmp	x2, #128
	b.hi	.Lcopy_long
.Lcopy0_128:
	cmp	x2, #32
	b.hi	.Lcopy33_128
	cmp	x2, #16
	b.lo	.Lcopy0_15
	// 16..32: the first and the last 16 bytes.
	ldr	q0, [x1]
	ldr	q1, [x4, #-16]
	str	q0, [x0]
	str	q1, [x5, #-16]
	ret

.Lcopy0_15:
	tbz	x2, #3, .Lcopy0_7
	// 8..15: the first and the last 8 bytes.
	ldr	x6, [x1]
	ldr	x7, [x4, #-8]
	str	x6, [x0]
	str	x7, [x5, #-8]
	ret
.Lcopy0_7:
	tbz	x2, #2, .Lcopy0_3
	// 4..7: the first and the last 4 bytes.
	ldr	w6, [x1]
	ldr	w7, [x4, #-4]
	str	w6, [x0]
	str	w7, [x5, #-4]
	ret
.Lcopy0_3:
	// 1..3: the first byte, the byte at n/2 and the last byte.
	cbz	x2, .Lcopy_done
	lsr	x3, x2, #1
	ldrb	w6, [x1]
	ldrb	w7, [x1, x3]
	ldrb	w8, [x4, #-1]
	strb	w6, [x0]
	strb	w7, [x0, x3]
	strb	w8, [x5, #-1]
.Lcopy_done:
	ret

.Lcopy33_128:
	// 33..64: the first and the last 32 bytes.
	ldp	q0, q1, [x1]
	ldp	q2, q3, [x4, #-32]
	cmp	x2, #64
	b.hi	.Lcopy65_128
	stp	q0, q1, [x0]
	stp	q2, q3, [x5, #-32]
	ret
.Lcopy65_128:
	// 65..96: the first 64 and the last 32 bytes; 97..128: the first and the last 64.
	ldp	q4, q5, [x1, #32]
	cmp	x2, #96
	b.ls	1f
	ldp	q6, q7, [x4, #-64]
	stp	q6, q7, [x5, #-64]
1:	stp	q0, q1, [x0]
	stp	q4, q5, [x0, #32]
	stp	q2, q3, [x5, #-32]
	ret

.Lcopy_long:
	// The first 16 bytes unaligned; then from the 16-aligned address below dst, with the source
	// moved back by the same amount, 64-byte blocks starting 16 bytes in. x6 points 48 bytes
	// into the destination block in q16-q19, x3 112 bytes into the source block after it (the
	// second half of each block moves with post-indexing); x2 counts what is left after the
	// block in hand.
	ldr	q0, [x1]
	and	x7, x0, #15
	bic	x6, x0, #15
	sub	x3, x1, x7
	add	x2, x2, x7
	ldp	q16, q17, [x3, #16]
	ldp	q18, q19, [x3, #48]
	str	q0, [x0]
	add	x6, x6, #48
	add	x3, x3, #112
	subs	x2, x2, #80 + 64
	b.ls	2f
	// Loops are kept inside one 64-byte block: an emulator chains translated blocks only
	// within a page, and a loop across a page boundary would run several times slower there.
	.p2align 6
1:	stp	q16, q17, [x6, #-32]
	ldp	q16, q17, [x3, #-32]
	stp	q18, q19, [x6], #64
	ldp	q18, q19, [x3], #64
	subs	x2, x2, #64
	b.hi	1b
	// At most 64 bytes follow the block in hand: load the last 64 bytes of the source before
	// storing that block, then store them ending at the end (they may overlap the block).
2:	ldp	q0, q1, [x4, #-64]
	ldp	q2, q3, [x4, #-32]
	stp	q16, q17, [x6, #-32]
	stp	q18, q19, [x6]
	stp	q0, q1, [x5, #-64]
	stp	q2, q3, [x5, #-32]
	ret
	.size memcpy, . - memcpy

// memmove(dst, src, n). Up to 128 bytes memcpy's classes serve whatever the overlap (they load
// before they store). Longer: when dst - src (unsigned) is at least n, the destination lies below
// the source or wholly above it, and memcpy's forward long copy is correct; otherwise the source
// lies below the destination and overlaps it, and the block is copied backward, the mirror image
// of memcpy's long copy.
	.global memmove
	.type memmove, %function
	.p2align 6
memmove:
	add	x4, x1, x2
	add	x5, x0, x2
	cmp	x2, #128
	b.ls	.Lcopy0_128
	sub	x3, x0, x1
	cmp	x3, x2
	b.hs	.Lcopy_long
	cbz	x3, .Lcopy_done
	// The last 16 bytes unaligned; then 64-byte blocks downward from the 16-aligned address
	// below the destination end (which the last 16 bytes cover), the source end moved back by
	// the same amount. x2 counts what is left below the block in q16-q19.
	ldr	q0, [x4, #-16]
	and	x7, x5, #15
	bic	x6, x5, #15
	sub	x3, x4, x7
	sub	x2, x2, x7
	ldp	q16, q17, [x3, #-32]
	ldp	q18, q19, [x3, #-64]
	str	q0, [x5, #-16]
	// From here x3 points 64 bytes below the source block in hand: the next block lies just
	// below it, and pre-indexing moves both pointers down.
	sub	x3, x3, #64
	subs	x2, x2, #64 + 64
	b.ls	2f
	.p2align 6
1:	stp	q16, q17, [x6, #-32]
	ldp	q16, q17, [x3, #-32]
	stp	q18, q19, [x6, #-64]!
	ldp	q18, q19, [x3, #-64]!
	subs	x2, x2, #64
	b.hi	1b
	// At most 64 bytes lie below the block in hand: load the first 64 bytes of the source
	// before storing it, then store them at the start.
2:	ldp	q0, q1, [x1]
	ldp	q2, q3, [x1, #32]
	stp	q16, q17, [x6, #-32]
	stp	q18, q19, [x6, #-64]
	stp	q0, q1, [x0]
	stp	q2, q3, [x0, #32]
	ret
	.size memmove, . - memmove

	.section .note.GNU-stack, "", %progbits
