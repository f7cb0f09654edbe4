// memset.
//
// The fill byte is replicated into q0, or into x3 for the classes below 16 bytes. Up to 96 bytes each size
// class is covered by a few possibly overlapping stores, with no byte loop above 3 bytes and no
// branch on alignment. Above 96 bytes the first 16 bytes are stored unaligned and then 64 bytes
// per iteration from the 16-aligned address below the start, ending with the last 64 bytes
// measured from the end.
//
// Large zero fills clear whole cache blocks with DC ZVA when DCZID_EL0 allows it: zeroing not
// prohibited (bit 4 clear), block size 4 << DCZID_EL0[3:0] bytes. The 64-byte stores fill up to
// the first block boundary, DC ZVA clears whole blocks while a whole block fits before the end,
// and the 64-byte loop finishes the rest.
//
// Registers: x0 dst (returned), w1 c, x2 n; x4 dst end.

	// Aligned to 512, more than the code's size, so that no link places it across a 4 KiB
	// boundary (see KEST_PAGE_SAFE in string/string_core.h).
	.section .text.memset, "ax", %progbits
	.p2align 9
	.global memset
	.type memset, %function
memset:
	add	x4, x0, x2
	cmp	x2, #16
	b.lo	.Lset0_15
	dup	v0.16b, w1
	cmp	x2, #96
	b.hi	.Lset_long
	// 16..96: 16 bytes at the start, then by bits 6 and 5 of n.
	str	q0, [x0]
	tbnz	w2, #6, .Lset64_96
	str	q0, [x4, #-16]
	tbz	w2, #5, 1f
	// 32..63: also bytes 16..31 and the 16 bytes ending 16 before the end.
	str	q0, [x0, #16]
	str	q0, [x4, #-32]
1:	ret
.Lset64_96:
	// 64..96: 64 bytes from the start and 32 from the end.
	str	q0, [x0, #16]
	stp	q0, q0, [x0, #32]
	stp	q0, q0, [x4, #-32]
	ret

.Lset0_15:
	and	w3, w1, #255
	mov	x5, #0x0101010101010101
	mul	x3, x3, x5
	tbz	x2, #3, 1f
	// 8..15: the first and the last 8 bytes.
	str	x3, [x0]
	str	x3, [x4, #-8]
	ret
1:	tbz	x2, #2, 2f
	// 4..7: the first and the last 4 bytes.
	str	w3, [x0]
	str	w3, [x4, #-4]
	ret
2:	// 1..3: the first byte, and the last 2 when bit 1 of n is set.
	cbz	x2, 3f
	strb	w3, [x0]
	tbz	x2, #1, 3f
	strh	w3, [x4, #-2]
3:	ret

.Lset_long:
	// x3 walks 64-byte blocks from 16 bytes above the 16-aligned address below dst; x2 counts the
	// bytes from x3 to the end.
	str	q0, [x0]
	bic	x3, x0, #15
	add	x3, x3, #16
	tst	w1, #255
	b.ne	1f
	cmp	x2, #160
	b.hs	.Lset_zero_blocks
1:	sub	x2, x4, x3
.Lset_loop:
	subs	x2, x2, #64
	b.ls	2f
	// Loops are kept inside one 64-byte block: an emulator chains translated blocks only
	// within a page, and a loop across a page boundary would run several times slower there.
	.p2align 6
1:	stp	q0, q0, [x3, #32]
	stp	q0, q0, [x3], #64
	subs	x2, x2, #64
	b.hi	1b
2:	stp	q0, q0, [x4, #-64]
	stp	q0, q0, [x4, #-32]
	ret

.Lset_zero_blocks:
	mrs	x5, dczid_el0
	sub	x2, x4, x3
	tbnz	w5, #4, .Lset_loop
	and	w5, w5, #15
	mov	x6, #4
	lsl	x6, x6, x5
	// x7: the first block boundary at or above x3, x8: the last address where a whole block still
	// fits. Without a block between them the plain loop does it all.
	sub	x9, x6, #1
	add	x7, x3, x9
	bic	x7, x7, x9
	sub	x8, x4, x6
	cmp	x7, x8
	b.hi	.Lset_loop
	// 64-byte stores up to the boundary (the last may pass it; the bytes are zero either way).
	.p2align 6
1:	stp	q0, q0, [x3, #32]
	stp	q0, q0, [x3], #64
	cmp	x3, x7
	b.lo	1b
	.p2align 5
2:	dc	zva, x7
	add	x7, x7, x6
	cmp	x7, x8
	b.ls	2b
	mov	x3, x7
	sub	x2, x4, x7
	b	.Lset_loop
	.size memset, . - memset

	.section .note.GNU-stack, "", %progbits
