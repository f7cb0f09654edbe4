/* A block aligned to 64 bytes, and one larger than the built-in area. */
__thread _Alignas(64) char aligned_block[64] = "sixty-four";
__thread long big_block[300] = {5, 6};
char *aligned_address(void) { return aligned_block; }
long *big_address(void) { return big_block; }
