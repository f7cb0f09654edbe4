// test: vm
/* dl_iterate_phdr as an unwinder uses it: find the module that holds a code address, take its
   PT_GNU_EH_FRAME header, search its binary-search table and check that the frame description
   found covers the address. Also the records' other fields: the program comes first with the
   program headers the kernel reported, its TLS module ID and this thread's TLS block, and a
   nonzero callback result ends the walk. A static link has no eh-frame header; the program is
   still reported. */
#include <elf.h>
#include <link.h>
#include <stdint.h>
#include <sys/auxv.h>

#include "ktest.h"

__thread int program_tls = 17;
__thread char program_tls_more[40];
int data_object[4];

struct search {
  uintptr_t address;
  int index, found_at;
  struct dl_phdr_info module;
  unsigned long adds;
};

static int find_module(struct dl_phdr_info *info, size_t size, void *data) {
  struct search *s = data;
  int i;
  KT_CHECK_EQ(size, sizeof *info);
  s->adds = info->dlpi_adds;
  for (i = 0; i < info->dlpi_phnum; i++) {
    const ElfW(Phdr) *ph = &info->dlpi_phdr[i];
    uintptr_t start = info->dlpi_addr + ph->p_vaddr;
    if (ph->p_type == PT_LOAD && s->address >= start && s->address - start < ph->p_memsz) {
      s->found_at = s->index;
      s->module = *info;
    }
  }
  s->index++;
  return 0;
}

/* ---- DWARF pointer encodings used by .eh_frame_hdr and .eh_frame ---- */

enum { pe_absptr = 0x00, pe_udata4 = 0x03, pe_sdata4 = 0x0b, pe_pcrel = 0x10, pe_datarel = 0x30, pe_omit = 0xff };

static int decode(const unsigned char **p, int encoding, uintptr_t data_base, uintptr_t *out) {
  const unsigned char *at = *p;
  uintptr_t v;
  switch (encoding & 0x0f) {
    case pe_absptr: {
      uint64_t x;
      __builtin_memcpy(&x, at, 8);
      v = (uintptr_t)x;
      *p += 8;
      break;
    }
    case pe_udata4: {
      uint32_t x;
      __builtin_memcpy(&x, at, 4);
      v = x;
      *p += 4;
      break;
    }
    case pe_sdata4: {
      int32_t x;
      __builtin_memcpy(&x, at, 4);
      v = (uintptr_t)(intptr_t)x;
      *p += 4;
      break;
    }
    default:
      return 0;
  }
  switch (encoding & 0x70) {
    case 0: break;
    case pe_pcrel: v += (uintptr_t)at; break;
    case pe_datarel: v += data_base; break;
    default: return 0;
  }
  *out = v;
  return 1;
}

static uintptr_t uleb(const unsigned char **p) {
  uintptr_t v = 0;
  int shift = 0;
  unsigned char b;
  do {
    b = *(*p)++;
    v |= (uintptr_t)(b & 0x7f) << shift;
    shift += 7;
  } while (b & 0x80);
  return v;
}

/* The pointer encoding of an FDE's addresses, from the augmentation of its CIE ("zR"). */
static int fde_encoding(const unsigned char *fde) {
  uint32_t cie_offset;
  const unsigned char *cie, *p;
  const char *augmentation;
  __builtin_memcpy(&cie_offset, fde + 4, 4);
  cie = fde + 4 - cie_offset;
  p = cie + 8; /* length, CIE id */
  if (*p != 1 && *p != 3) return -1;
  p++;
  augmentation = (const char *)p;
  while (*p) p++;
  p++;
  uleb(&p);          /* code alignment */
  uleb(&p);          /* data alignment (signed; only skipped) */
  if (cie[8] == 1)
    p++;             /* return register, a byte in version 1 */
  else
    uleb(&p);
  if (augmentation[0] != 'z') return pe_absptr;
  uleb(&p); /* augmentation length */
  for (augmentation++; *augmentation; augmentation++) {
    if (*augmentation == 'R') return *p;
    if (*augmentation == 'P') {
      int enc = *p++;
      uintptr_t skip;
      if (!decode(&p, enc, 0, &skip)) return -1;
    } else if (*augmentation == 'L') {
      p++;
    } else {
      return -1;
    }
  }
  return pe_absptr;
}

/* Searches the module's eh-frame header for the FDE covering the address; 1 when found. */
static int frame_covers(const struct dl_phdr_info *m, uintptr_t address) {
  const unsigned char *hdr = NULL, *p;
  uintptr_t frames, count, lo, hi, base;
  int i, table_encoding;
  for (i = 0; i < m->dlpi_phnum; i++)
    if (m->dlpi_phdr[i].p_type == PT_GNU_EH_FRAME) hdr = (const unsigned char *)(m->dlpi_addr + m->dlpi_phdr[i].p_vaddr);
  KT_CHECK(hdr != NULL);
  if (!hdr) return 0;
  KT_CHECK_EQ(hdr[0], 1);
  base = (uintptr_t)hdr;
  p = hdr + 4;
  KT_CHECK(decode(&p, hdr[1], base, &frames));
  KT_CHECK(decode(&p, hdr[2], base, &count));
  table_encoding = hdr[3];
  /* The table holds pairs of signed 4-byte offsets from the header. */
  KT_CHECK_EQ(table_encoding, pe_datarel | pe_sdata4);
  KT_CHECK(count > 0);
  if (table_encoding != (pe_datarel | pe_sdata4) || !count) return 0;
  lo = 0, hi = count;
  while (hi - lo > 1) {
    uintptr_t mid = (lo + hi) / 2, start;
    const unsigned char *entry = p + 8 * mid;
    decode(&entry, table_encoding, base, &start);
    if (start <= address)
      lo = mid;
    else
      hi = mid;
  }
  {
    const unsigned char *entry = p + 8 * lo, *q;
    uintptr_t start, fde, begin, range;
    int encoding;
    decode(&entry, table_encoding, base, &start);
    decode(&entry, table_encoding, base, &fde);
    KT_CHECK(start <= address);
    encoding = fde_encoding((const unsigned char *)fde);
    KT_CHECK(encoding >= 0);
    if (encoding < 0) return 0;
    q = (const unsigned char *)fde + 8;
    KT_CHECK(decode(&q, encoding, 0, &begin));
    KT_CHECK(decode(&q, encoding & 0x0f, 0, &range));
    KT_CHECK_EQ(begin, start);
    return begin <= address && address - begin < range;
  }
}

static int stop_after(struct dl_phdr_info *info, size_t size, void *data) {
  (void)info, (void)size;
  return --*(int *)data == 0 ? -5 : 0;
}

int main(void) {
  struct search s;
  const ElfW(Phdr) *tls = NULL;
  int i, dynamic = 0, budget;

  __builtin_memset(&s, 0, sizeof s);
  s.address = (uintptr_t)&main;
  s.found_at = -1;
  KT_CHECK_EQ(dl_iterate_phdr(find_module, &s), 0);
  KT_CHECK_EQ(s.found_at, 0);
  KT_CHECK(s.index >= 1);
  KT_CHECK(s.module.dlpi_phdr == (const ElfW(Phdr) *)getauxval(AT_PHDR));
  KT_CHECK_EQ(s.module.dlpi_phnum, getauxval(AT_PHNUM));
  KT_CHECK(s.module.dlpi_name != NULL);
  KT_CHECK_EQ(s.module.dlpi_subs, 0);
  for (i = 0; i < s.module.dlpi_phnum; i++) {
    const ElfW(Phdr) *ph = &s.module.dlpi_phdr[i];
    if (ph->p_type == PT_INTERP) dynamic = 1;
    if (ph->p_type == PT_TLS) tls = ph;
    if (ph->p_type == PT_PHDR) KT_CHECK_EQ(s.module.dlpi_addr, getauxval(AT_PHDR) - ph->p_vaddr);
  }
  /* The program's entry point is one of its addresses too. */
  KT_CHECK(getauxval(AT_ENTRY) >= s.module.dlpi_addr);

  /* Its TLS: module 1, the block of this thread. */
  KT_CHECK(tls != NULL);
  KT_CHECK_EQ(s.module.dlpi_tls_modid, 1);
  KT_CHECK(s.module.dlpi_tls_data != NULL);
  if (tls && s.module.dlpi_tls_data) {
    char *block = s.module.dlpi_tls_data;
    KT_CHECK((char *)&program_tls >= block && (char *)&program_tls < block + tls->p_memsz);
    KT_CHECK((char *)&program_tls_more[39] < block + tls->p_memsz);
    KT_CHECK_EQ(program_tls, 17);
  }

  /* What an unwinder does for a return address inside main. */
  if (dynamic) {
    KT_CHECK(frame_covers(&s.module, (uintptr_t)&main + 4));
    KT_CHECK(frame_covers(&s.module, (uintptr_t)&frame_covers));
    KT_CHECK(!frame_covers(&s.module, (uintptr_t)&data_object[1]));
    /* The library is on the list too. */
    __builtin_memset(&s, 0, sizeof s);
    s.address = (uintptr_t)&dl_iterate_phdr;
    s.found_at = -1;
    dl_iterate_phdr(find_module, &s);
    KT_CHECK(s.found_at > 0);
    KT_CHECK(s.index >= 2);
  }

  budget = 1;
  KT_CHECK_EQ(dl_iterate_phdr(stop_after, &budget), -5);
  KT_CHECK_EQ(budget, 0);
  return kt_finish();
}
