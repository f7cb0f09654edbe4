/* <elf.h> as a program uses it to read an ELF file: the program reads its own file and checks
   what the records and constants say against what the kernel and the loader report (the program
   headers in memory, the dynamic section, the relocation types, the notes). Also the record sizes
   of both classes. */
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <stdint.h>
#include <sys/auxv.h>
#include <unistd.h>

#include "ktest.h"

/* These sizes are fixed by the ELF format, so they are checked at compile time: a wrong field type
   or padding stops the build before any file is parsed through the records. */
_Static_assert(sizeof(Elf32_Ehdr) == 52 && sizeof(Elf64_Ehdr) == 64, "file headers");
_Static_assert(sizeof(Elf32_Phdr) == 32 && sizeof(Elf64_Phdr) == 56, "program headers");
_Static_assert(sizeof(Elf32_Shdr) == 40 && sizeof(Elf64_Shdr) == 64, "section headers");
_Static_assert(sizeof(Elf32_Sym) == 16 && sizeof(Elf64_Sym) == 24, "symbols");
_Static_assert(sizeof(Elf32_Rel) == 8 && sizeof(Elf32_Rela) == 12, "32-bit relocations");
_Static_assert(sizeof(Elf64_Rel) == 16 && sizeof(Elf64_Rela) == 24, "64-bit relocations");
_Static_assert(sizeof(Elf32_Dyn) == 8 && sizeof(Elf64_Dyn) == 16, "dynamic entries");
_Static_assert(sizeof(Elf32_Nhdr) == 12 && sizeof(Elf64_Nhdr) == 12, "note headers");
_Static_assert(sizeof(Elf32_Chdr) == 12 && sizeof(Elf64_Chdr) == 24, "compression headers");
_Static_assert(sizeof(Elf64_Verdef) == 20 && sizeof(Elf64_Verdaux) == 8, "version definitions");
_Static_assert(sizeof(Elf64_Verneed) == 16 && sizeof(Elf64_Vernaux) == 16, "version requirements");
_Static_assert(sizeof(Elf32_auxv_t) == 8 && sizeof(Elf64_auxv_t) == 16, "auxiliary vector entries");
/* The symbol index sits in the upper 32 bits and the type in the lower 32, so index 7 with type
   1025 must come apart into the same two numbers. */
_Static_assert(ELF64_R_TYPE(ELF64_R_INFO(7, R_AARCH64_GLOB_DAT)) == 1025 && ELF64_R_SYM(ELF64_R_INFO(7, 1)) == 7,
               "relocation info");
/* The binding takes the high four bits and the type the low four: weak (2) with function (2) packs
   to 0x22, and (1, 6) packs to 0x16. */
_Static_assert(ELF64_ST_BIND(ELF64_ST_INFO(STB_WEAK, STT_FUNC)) == 2 && ELF64_ST_TYPE(ELF64_ST_INFO(1, 6)) == 6,
               "symbol info");

/* Holds the whole file from offset 0, so a file offset from any header can be added directly to
   this array. */
static unsigned char file[1 << 20];

int main(void) {
  int fd = open("/proc/self/exe", O_RDONLY);
  long size = 0, r;
  const Elf64_Ehdr *eh = (const Elf64_Ehdr *)file;
  const Elf64_Phdr *ph, *mem = (const Elf64_Phdr *)getauxval(AT_PHDR);
  const Elf64_Shdr *sh;
  int i, dynamic = 0, dynsym = 0, relocations = 0, notes_seen = 0;
  /* Stays 0 when the program has no PT_PHDR entry; the dynamic branch compares it with the
     loader's own value. */
  uintptr_t bias = 0;

  KT_CHECK(fd >= 0);
  if (fd < 0) return kt_finish();
  while ((r = read(fd, file + size, sizeof file - size)) > 0) size += r;
  close(fd);
  /* The upper bound is strict because a full buffer ends the read loop just as end of file does:
     read is then asked for 0 bytes and returns 0. A size of exactly 1048576 could therefore be a
     cut-off file. */
  KT_CHECK(size > (long)sizeof *eh && size < (long)sizeof file);

  KT_CHECK(eh->e_ident[EI_MAG0] == ELFMAG0 && eh->e_ident[EI_MAG1] == ELFMAG1);
  KT_CHECK(eh->e_ident[EI_MAG2] == ELFMAG2 && eh->e_ident[EI_MAG3] == ELFMAG3);
  KT_CHECK(__builtin_memcmp(eh->e_ident, ELFMAG, SELFMAG) == 0);
  KT_CHECK_EQ(eh->e_ident[EI_CLASS], ELFCLASS64);
  KT_CHECK_EQ(eh->e_ident[EI_DATA], ELFDATA2LSB);
  KT_CHECK_EQ(eh->e_ident[EI_VERSION], EV_CURRENT);
  KT_CHECK_EQ(eh->e_machine, EM_AARCH64);
  KT_CHECK(eh->e_type == ET_DYN || eh->e_type == ET_EXEC);
  KT_CHECK_EQ(eh->e_phentsize, sizeof(Elf64_Phdr));
  KT_CHECK_EQ(eh->e_shentsize, sizeof(Elf64_Shdr));
  KT_CHECK_EQ(eh->e_phnum, getauxval(AT_PHNUM));
  /* For ET_DYN the entry is relative to the load address, which is the mapped headers' address
     less their file offset. With headers at 0x5500000040, e_phoff 0x40 and e_entry 0x1000, the
     result is 0x5500001000. An ET_EXEC entry is already absolute. */
  KT_CHECK_EQ(eh->e_entry + (eh->e_type == ET_DYN ? (uintptr_t)mem - eh->e_phoff : 0), getauxval(AT_ENTRY));

  /* The program headers in the file are those the kernel mapped. */
  ph = (const Elf64_Phdr *)(file + eh->e_phoff);
  KT_CHECK(__builtin_memcmp(ph, mem, eh->e_phnum * sizeof *ph) == 0);
  for (i = 0; i < eh->e_phnum; i++) {
    /* The run-time address of the headers less their link-time address gives the load bias. */
    if (ph[i].p_type == PT_PHDR) bias = (uintptr_t)mem - ph[i].p_vaddr;
    if (ph[i].p_type == PT_INTERP) dynamic = 1;
    if (ph[i].p_type == PT_LOAD) KT_CHECK((ph[i].p_flags & ~(PF_R | PF_W | PF_X)) == 0);
    if (ph[i].p_type == PT_NOTE) {
      /* Notes: a header, the name and the description, each padded to 4 bytes. */
      const unsigned char *n = file + ph[i].p_offset, *end = n + ph[i].p_filesz;
      while (n + sizeof(Elf64_Nhdr) <= end) {
        const Elf64_Nhdr *note = (const Elf64_Nhdr *)n;
        const char *name = (const char *)(note + 1);
        /* The name size of 4 counts the terminating zero byte of "GNU", so the comparison covers
           that byte too. */
        if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && __builtin_memcmp(name, ELF_NOTE_GNU, 4) == 0) {
          KT_CHECK(note->n_descsz >= 8);
          notes_seen++;
        }
        /* Adding 3 and clearing the low two bits rounds up to a multiple of 4: a 4-byte name and a
           20-byte description advance by 12 + 4 + 20 = 36, while a 5-byte description would take
           8. */
        n += sizeof *note + ((note->n_namesz + 3) & ~3u) + ((note->n_descsz + 3) & ~3u);
      }
    }
  }

  /* Sections: the dynamic symbols and the relocations of a dynamic program. */
  sh = (const Elf64_Shdr *)(file + eh->e_shoff);
  KT_CHECK_EQ(sh[0].sh_type, SHT_NULL);
  KT_CHECK(eh->e_shstrndx != SHN_UNDEF && eh->e_shstrndx < eh->e_shnum);
  for (i = 0; i < eh->e_shnum; i++) {
    if (sh[i].sh_type == SHT_DYNSYM) {
      const Elf64_Sym *sym = (const Elf64_Sym *)(file + sh[i].sh_offset);
      KT_CHECK_EQ(sh[i].sh_entsize, sizeof(Elf64_Sym));
      KT_CHECK_EQ(sym[0].st_shndx, SHN_UNDEF);
      KT_CHECK_EQ(sym[0].st_name, STN_UNDEF);
      dynsym = 1;
    }
    /* SHF_ALLOC keeps this to tables that are loaded with the program; other relocation sections
       may hold types that the list below does not accept. */
    if (sh[i].sh_type == SHT_RELA && (sh[i].sh_flags & SHF_ALLOC)) {
      const Elf64_Rela *rel = (const Elf64_Rela *)(file + sh[i].sh_offset);
      unsigned long k, n = sh[i].sh_size / sizeof *rel;
      KT_CHECK_EQ(sh[i].sh_entsize, sizeof(Elf64_Rela));
      for (k = 0; k < n; k++, relocations++) {
        unsigned long type = ELF64_R_TYPE(rel[k].r_info);
        KT_CHECK(type == R_AARCH64_RELATIVE || type == R_AARCH64_GLOB_DAT || type == R_AARCH64_JUMP_SLOT ||
                 type == R_AARCH64_ABS64 || type == R_AARCH64_TLS_TPREL64 || type == R_AARCH64_TLSDESC);
        /* A relative relocation is computed from the load bias and the addend alone, so its symbol
           index must be 0. */
        if (type == R_AARCH64_RELATIVE) KT_CHECK_EQ(ELF64_R_SYM(rel[k].r_info), 0);
      }
    }
  }

  /* Without PT_INTERP no loader has run, so the checks of the link map and of the dynamic tables
     apply only here. */
  if (dynamic) {
    /* The dynamic section in memory, as the loader's link_map shows it. */
    struct link_map *self = dlopen(NULL, RTLD_NOW);
    const Elf64_Dyn *d;
    int needed = 0, strtab = 0;
    KT_CHECK_EQ(eh->e_type, ET_DYN);
    KT_CHECK_EQ(self->l_addr, bias);
    for (d = self->l_ld; d->d_tag != DT_NULL; d++) {
      if (d->d_tag == DT_NEEDED) needed++;
      if (d->d_tag == DT_STRTAB) strtab = d->d_un.d_ptr != 0;
      if (d->d_tag == DT_FLAGS_1) KT_CHECK(d->d_un.d_val & DF_1_PIE);
    }
    KT_CHECK(needed >= 1);
    KT_CHECK(strtab);
    KT_CHECK(dynsym);
    KT_CHECK(relocations > 0);
  }
  /* The build ID is optional, so none is accepted as well as one. */
  KT_CHECK(notes_seen <= 1);
  return kt_finish();
}
