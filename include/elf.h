/*
 * <elf.h>: the records and constants of the ELF object file format, for
 * programs that read or write ELF files or inspect their own image
 * (through dl_iterate_phdr or getauxval).
 *
 * The records of both file classes are given (Elf32_* and Elf64_*); this
 * library's own objects are ELFCLASS64, little-endian, EM_AARCH64.  The
 * relocation types listed are those of the 64-bit Arm architecture.
 */
#ifndef _ELF_H
#define _ELF_H

#include <features.h>
#include <stdint.h>
#include <bits/auxv.h>

/* Lays out the ELF records so that a program can overlay them on file or memory contents, and
   gives the numbers and macros that decode their fields. A reader starts at the file header, lets
   e_ident settle class and byte order, then follows e_phoff to the segments used for loading or
   e_shoff to the sections used for linking. In a dynamic object, PT_DYNAMIC leads to an array of
   tags that locates the string, symbol, relocation and version tables. Names are offsets into
   string tables, not pointers. Nothing here swaps bytes, so data of the other byte order must be
   converted by the reader. */
__KEST_BEGIN_DECLS

/* ---- Basic types ------------------------------------------------------ */

typedef uint16_t Elf32_Half;
typedef uint32_t Elf32_Word;
typedef int32_t Elf32_Sword;
/* Xword is 64 bits in both classes, and Word is 32 bits in both; only Addr and Off change width
   with the class. */
typedef uint64_t Elf32_Xword;
typedef int64_t Elf32_Sxword;
typedef uint32_t Elf32_Addr;
typedef uint32_t Elf32_Off;
typedef uint16_t Elf32_Section;
typedef Elf32_Half Elf32_Versym;

typedef uint16_t Elf64_Half;
typedef uint32_t Elf64_Word;
typedef int32_t Elf64_Sword;
typedef uint64_t Elf64_Xword;
typedef int64_t Elf64_Sxword;
/* An address as the object itself numbers it. For an object mapped elsewhere, the load base has to
   be added before it can be used as a pointer. */
typedef uint64_t Elf64_Addr;
typedef uint64_t Elf64_Off;
typedef uint16_t Elf64_Section;
/* One entry for each dynamic symbol, in a table parallel to the symbol table: entry i gives the
   version of symbol i. */
typedef Elf64_Half Elf64_Versym;

/* ---- File header ------------------------------------------------------ */

#define EI_NIDENT 16

/* 52 bytes, against 64 for Elf64_Ehdr. Both agree up to e_entry at offset 24, where the wider
   addresses and offsets of the 64-bit form make them diverge. */
typedef struct {
    /* Single bytes, so they can be read before the class and byte order of the rest are known. */
    unsigned char e_ident[EI_NIDENT];
    Elf32_Half e_type;
    Elf32_Half e_machine;
    Elf32_Word e_version;
    Elf32_Addr e_entry;
    Elf32_Off e_phoff;
    Elf32_Off e_shoff;
    Elf32_Word e_flags;
    Elf32_Half e_ehsize;
    Elf32_Half e_phentsize;
    Elf32_Half e_phnum;
    Elf32_Half e_shentsize;
    Elf32_Half e_shnum;
    Elf32_Half e_shstrndx;
} Elf32_Ehdr;

typedef struct {
    unsigned char e_ident[EI_NIDENT];
    Elf64_Half e_type;
    Elf64_Half e_machine;
    Elf64_Word e_version;
    Elf64_Addr e_entry;
    Elf64_Off e_phoff;
    Elf64_Off e_shoff;
    Elf64_Word e_flags;
    Elf64_Half e_ehsize;
    /* The distance in bytes between program headers; stepping by this value rather than by sizeof
       follows what the file declares. */
    Elf64_Half e_phentsize;
    Elf64_Half e_phnum;
    Elf64_Half e_shentsize;
    /* Zero while e_shoff is nonzero means that the count did not fit below SHN_LORESERVE and is
       held in sh_size of section header 0. */
    Elf64_Half e_shnum;
    /* The section holding the section names. SHN_XINDEX here means that the real index is in
       sh_link of section header 0. */
    Elf64_Half e_shstrndx;
} Elf64_Ehdr;

/* Bytes of e_ident. */
#define EI_MAG0 0
#define EI_MAG1 1
#define EI_MAG2 2
#define EI_MAG3 3
#define ELFMAG0 0x7f
#define ELFMAG1 'E'
#define ELFMAG2 'L'
#define ELFMAG3 'F'
/* The octal escape ends after three digits. A hexadecimal one would also swallow the E, which is a
   hexadecimal digit. */
#define ELFMAG "\177ELF"
/* The length without the terminating null: sizeof(ELFMAG) is 5, but the file holds only four magic
   bytes to compare. */
#define SELFMAG 4

#define EI_CLASS 4
#define ELFCLASSNONE 0
#define ELFCLASS32 1
#define ELFCLASS64 2
/* One past the last class, for range checks and array sizes; the other *NUM constants follow the
   same pattern. */
#define ELFCLASSNUM 3

#define EI_DATA 5
#define ELFDATANONE 0
#define ELFDATA2LSB 1
#define ELFDATA2MSB 2
#define ELFDATANUM 3

#define EI_VERSION 6

#define EI_OSABI 7
#define ELFOSABI_NONE 0
/* The same value as ELFOSABI_NONE, so the two cannot both be case labels of one switch. */
#define ELFOSABI_SYSV 0
#define ELFOSABI_HPUX 1
#define ELFOSABI_NETBSD 2
#define ELFOSABI_GNU 3
#define ELFOSABI_LINUX ELFOSABI_GNU
#define ELFOSABI_SOLARIS 6
#define ELFOSABI_AIX 7
#define ELFOSABI_IRIX 8
#define ELFOSABI_FREEBSD 9
#define ELFOSABI_TRU64 10
#define ELFOSABI_MODESTO 11
#define ELFOSABI_OPENBSD 12
#define ELFOSABI_ARM_AEABI 64
#define ELFOSABI_ARM 97
#define ELFOSABI_STANDALONE 255

#define EI_ABIVERSION 8
#define EI_PAD 9

/* e_type */
#define ET_NONE 0
#define ET_REL 1
#define ET_EXEC 2
/* Position-independent executables carry this type too, so it does not by itself mean a shared
   library; DF_1_PIE can tell them apart. */
#define ET_DYN 3
#define ET_CORE 4
#define ET_NUM 5
#define ET_LOOS 0xfe00
#define ET_HIOS 0xfeff
#define ET_LOPROC 0xff00
#define ET_HIPROC 0xffff

/* e_machine (a selection) */
#define EM_NONE 0
#define EM_M32 1
#define EM_SPARC 2
#define EM_386 3
#define EM_68K 4
#define EM_88K 5
#define EM_860 7
#define EM_MIPS 8
#define EM_PARISC 15
#define EM_SPARC32PLUS 18
#define EM_PPC 20
#define EM_PPC64 21
#define EM_S390 22
#define EM_ARM 40
#define EM_SH 42
#define EM_SPARCV9 43
#define EM_IA_64 50
#define EM_X86_64 62
#define EM_AARCH64 183
#define EM_RISCV 243
#define EM_BPF 247
#define EM_LOONGARCH 258

/* e_version */
#define EV_NONE 0
#define EV_CURRENT 1
#define EV_NUM 2

/* ---- Section headers -------------------------------------------------- */

typedef struct {
    /* Offset of the name in the string table section chosen by e_shstrndx. */
    Elf32_Word sh_name;
    Elf32_Word sh_type;
    Elf32_Word sh_flags;
    Elf32_Addr sh_addr;
    Elf32_Off sh_offset;
    Elf32_Word sh_size;
    Elf32_Word sh_link;
    Elf32_Word sh_info;
    Elf32_Word sh_addralign;
    Elf32_Word sh_entsize;
} Elf32_Shdr;

/* The same fields in the same order as Elf32_Shdr, but 64 bytes instead of 40 because flags,
   addresses, offsets and sizes are widened. */
typedef struct {
    Elf64_Word sh_name;
    Elf64_Word sh_type;
    Elf64_Xword sh_flags;
    Elf64_Addr sh_addr;
    Elf64_Off sh_offset;
    /* For SHT_NOBITS this is the size in memory only; the file holds no such bytes, so they must
       not be read from sh_offset. */
    Elf64_Xword sh_size;
    /* The meaning depends on sh_type. For a symbol table it is the section index of its string
       table; for a relocation section, that of its symbol table. */
    Elf64_Word sh_link;
    /* Also depends on sh_type: in a symbol table it is the index of the first symbol that is not
       local, in a relocation section usually the section being patched. */
    Elf64_Word sh_info;
    Elf64_Xword sh_addralign;
    /* Zero when the section has no fixed-size entries, so test it before dividing. A 64-bit symbol
       table of 72 bytes with entries of 24 holds 3 symbols. */
    Elf64_Xword sh_entsize;
} Elf64_Shdr;

/* Special section indices. */
#define SHN_UNDEF 0
/* Values from here to SHN_HIRESERVE found in st_shndx are markers, not positions in the section
   header table, and must be filtered out before a lookup. */
#define SHN_LORESERVE 0xff00
#define SHN_LOPROC 0xff00
#define SHN_HIPROC 0xff1f
#define SHN_LOOS 0xff20
#define SHN_HIOS 0xff3f
#define SHN_ABS 0xfff1
/* An unallocated common symbol: its st_value holds the required alignment, not an address. */
#define SHN_COMMON 0xfff2
/* An escape for indices that do not fit in 16 bits; for a symbol, the real one is in the
   SHT_SYMTAB_SHNDX section at the same position. It shares its value with SHN_HIRESERVE. */
#define SHN_XINDEX 0xffff
#define SHN_HIRESERVE 0xffff

/* sh_type */
#define SHT_NULL 0
#define SHT_PROGBITS 1
#define SHT_SYMTAB 2
#define SHT_STRTAB 3
/* Entries carry their own addend, while those of SHT_REL leave it in the place to be patched. */
#define SHT_RELA 4
#define SHT_HASH 5
#define SHT_DYNAMIC 6
#define SHT_NOTE 7
#define SHT_NOBITS 8
#define SHT_REL 9
#define SHT_SHLIB 10
#define SHT_DYNSYM 11
#define SHT_INIT_ARRAY 14
#define SHT_FINI_ARRAY 15
#define SHT_PREINIT_ARRAY 16
#define SHT_GROUP 17
#define SHT_SYMTAB_SHNDX 18
#define SHT_RELR 19
#define SHT_NUM 20
#define SHT_LOOS 0x60000000
#define SHT_GNU_ATTRIBUTES 0x6ffffff5
#define SHT_GNU_HASH 0x6ffffff6
#define SHT_GNU_LIBLIST 0x6ffffff7
#define SHT_CHECKSUM 0x6ffffff8
#define SHT_GNU_verdef 0x6ffffffd
#define SHT_GNU_verneed 0x6ffffffe
#define SHT_GNU_versym 0x6fffffff
#define SHT_HIOS 0x6fffffff
#define SHT_LOPROC 0x70000000
#define SHT_AARCH64_ATTRIBUTES 0x70000003
#define SHT_HIPROC 0x7fffffff
#define SHT_LOUSER 0x80000000
#define SHT_HIUSER 0x8fffffff

/* sh_flags */
#define SHF_WRITE 0x1
/* The section occupies memory while the program runs. Sections without it, such as debugging data,
   are not part of the loaded image. */
#define SHF_ALLOC 0x2
#define SHF_EXECINSTR 0x4
#define SHF_MERGE 0x10
#define SHF_STRINGS 0x20
#define SHF_INFO_LINK 0x40
#define SHF_LINK_ORDER 0x80
#define SHF_OS_NONCONFORMING 0x100
#define SHF_GROUP 0x200
#define SHF_TLS 0x400
#define SHF_COMPRESSED 0x800
#define SHF_MASKOS 0x0ff00000
#define SHF_MASKPROC 0xf0000000
/* Lies inside SHF_MASKOS, as SHF_EXCLUDE lies inside SHF_MASKPROC, so the meaning of either
   depends on the system or processor. */
#define SHF_GNU_RETAIN 0x200000
#define SHF_EXCLUDE 0x80000000

/* The first word of an SHT_GROUP section. */
#define GRP_COMDAT 0x1

/* The header of an SHF_COMPRESSED section. */
typedef struct {
    Elf32_Word ch_type;
    Elf32_Word ch_size;
    Elf32_Word ch_addralign;
} Elf32_Chdr;

typedef struct {
    Elf64_Word ch_type;
    /* Fills the gap that brings ch_size to offset 8. The header is therefore 24 bytes, and the
       compressed data follows it. */
    Elf64_Word ch_reserved;
    Elf64_Xword ch_size;
    Elf64_Xword ch_addralign;
} Elf64_Chdr;

#define ELFCOMPRESS_ZLIB 1
#define ELFCOMPRESS_ZSTD 2
#define ELFCOMPRESS_LOOS 0x60000000
#define ELFCOMPRESS_HIOS 0x6fffffff
#define ELFCOMPRESS_LOPROC 0x70000000
#define ELFCOMPRESS_HIPROC 0x7fffffff

/* ---- Symbols ---------------------------------------------------------- */

typedef struct {
    Elf32_Word st_name;
    Elf32_Addr st_value;
    Elf32_Word st_size;
    unsigned char st_info;
    unsigned char st_other;
    Elf32_Section st_shndx;
} Elf32_Sym;

/* Not a widened Elf32_Sym: the small fields move forward so that st_value falls at offset 8
   without padding. The record takes 24 bytes instead of 16, and the two need separate code or a
   copy field by field. */
typedef struct {
    Elf64_Word st_name;
    unsigned char st_info;
    unsigned char st_other;
    Elf64_Section st_shndx;
    /* An offset within the section in an ET_REL file, a virtual address in an executable or shared
       object, and for STT_TLS there an offset within the thread-local segment. */
    Elf64_Addr st_value;
    Elf64_Xword st_size;
} Elf64_Sym;

/* The index of the undefined symbol. */
#define STN_UNDEF 0

/* st_info: binding in the high four bits, type in the low four. */
#define ELF32_ST_BIND(info) (((unsigned char)(info)) >> 4)
#define ELF32_ST_TYPE(info) ((info) & 0xf)
/* A global function gives (1 << 4) + 2 = 0x12, from which the macros above recover binding 1 and
   type 2. The cast in ELF32_ST_BIND keeps a negative plain char from shifting its sign into the
   result. */
#define ELF32_ST_INFO(bind, type) (((bind) << 4) + ((type) & 0xf))
#define ELF64_ST_BIND(info) ELF32_ST_BIND(info)
#define ELF64_ST_TYPE(info) ELF32_ST_TYPE(info)
#define ELF64_ST_INFO(bind, type) ELF32_ST_INFO((bind), (type))

#define STB_LOCAL 0
#define STB_GLOBAL 1
/* Gives way to a global definition of the same name; a weak reference that finds no definition
   resolves to zero rather than failing. */
#define STB_WEAK 2
#define STB_NUM 3
#define STB_LOOS 10
#define STB_GNU_UNIQUE 10
#define STB_HIOS 12
#define STB_LOPROC 13
#define STB_HIPROC 15

#define STT_NOTYPE 0
#define STT_OBJECT 1
#define STT_FUNC 2
#define STT_SECTION 3
#define STT_FILE 4
#define STT_COMMON 5
#define STT_TLS 6
#define STT_NUM 7
#define STT_LOOS 10
/* The value is the address of a resolver, which is called to obtain the address of the real
   function. It shares the number of STT_LOOS. */
#define STT_GNU_IFUNC 10
#define STT_HIOS 12
#define STT_LOPROC 13
#define STT_HIPROC 15

/* st_other: the visibility in the low two bits. */
#define ELF32_ST_VISIBILITY(other) ((other) & 0x3)
/* Mask before comparing, because st_other may hold other bits: 0x82 is STV_HIDDEN together with
   STO_AARCH64_VARIANT_PCS. */
#define ELF64_ST_VISIBILITY(other) ELF32_ST_VISIBILITY(other)

#define STV_DEFAULT 0
#define STV_INTERNAL 1
#define STV_HIDDEN 2
#define STV_PROTECTED 3

/* AArch64: the symbol's function follows the variant procedure call
   standard (STO_AARCH64_VARIANT_PCS in st_other). */
#define STO_AARCH64_VARIANT_PCS 0x80

/* ---- Relocations ------------------------------------------------------ */

typedef struct {
    Elf32_Addr r_offset;
    Elf32_Word r_info;
} Elf32_Rel;

/* The explicit addend makes the record 12 bytes instead of 8. With Elf32_Rel the addend is read
   from the target and then overwritten, so applying the same entry twice gives a wrong result. */
typedef struct {
    Elf32_Addr r_offset;
    Elf32_Word r_info;
    Elf32_Sword r_addend;
} Elf32_Rela;

typedef struct {
    Elf64_Addr r_offset;
    Elf64_Xword r_info;
} Elf64_Rel;

typedef struct {
    Elf64_Addr r_offset;
    Elf64_Xword r_info;
    Elf64_Sxword r_addend;
} Elf64_Rela;

/* Packed relative relocations: an even entry is an address, an odd one
   a bit map of the words that follow the last address. */
typedef Elf32_Word Elf32_Relr;
/* Entry 0x1000 relocates the word there and moves the base to 0x1008. A following 0x7 has its
   marker bit and bits 1 and 2 set, so it relocates 0x1008 and 0x1010. Each 64-bit map then
   advances the base by 63 words, whether or not their bits are set. */
typedef Elf64_Xword Elf64_Relr;

/* r_info: symbol index and relocation type. */
#define ELF32_R_SYM(info) ((info) >> 8)
#define ELF32_R_TYPE(info) ((unsigned char)(info))
/* Eight bits of type below 24 bits of symbol index: symbol 5 with type 2 gives 0x502. */
#define ELF32_R_INFO(sym, type) (((sym) << 8) + (unsigned char)(type))
#define ELF64_R_SYM(info) ((info) >> 32)
#define ELF64_R_TYPE(info) ((info) & 0xffffffff)
/* The cast comes before the shift, since shifting a 32-bit value by 32 is undefined. Symbol 3 with
   R_AARCH64_JUMP_SLOT (1026) gives 0x300000402. */
#define ELF64_R_INFO(sym, type) ((((Elf64_Xword)(sym)) << 32) + (type))

/* ---- Program headers -------------------------------------------------- */

typedef struct {
    Elf32_Word p_type;
    Elf32_Off p_offset;
    Elf32_Addr p_vaddr;
    Elf32_Addr p_paddr;
    Elf32_Word p_filesz;
    Elf32_Word p_memsz;
    Elf32_Word p_flags;
    Elf32_Word p_align;
} Elf32_Phdr;

/* p_flags stands second here but seventh in Elf32_Phdr; this puts p_offset at offset 8 without
   padding and makes the record 56 bytes. */
typedef struct {
    Elf64_Word p_type;
    Elf64_Word p_flags;
    /* For a PT_LOAD entry this and p_vaddr must leave the same remainder modulo p_align, or the
       file's pages could not be mapped in place. Offset 0x1e10 and address 0x11e10 fit an
       alignment of 0x10000. */
    Elf64_Off p_offset;
    Elf64_Addr p_vaddr;
    Elf64_Addr p_paddr;
    Elf64_Xword p_filesz;
    /* At least p_filesz for a loadable segment. The excess is zero-filled: 0x200 bytes in the file
       and 0x300 in memory leave 0x100 zero bytes, typically .bss. */
    Elf64_Xword p_memsz;
    Elf64_Xword p_align;
} Elf64_Phdr;

/* e_phnum when the real count is in sh_info of section header 0. */
#define PN_XNUM 0xffff

/* p_type */
#define PT_NULL 0
#define PT_LOAD 1
#define PT_DYNAMIC 2
#define PT_INTERP 3
#define PT_NOTE 4
#define PT_SHLIB 5
/* Locates the program header table itself. Its run-time address minus this p_vaddr gives the load
   base. */
#define PT_PHDR 6
/* The initial image of thread-local data: every thread gets its own copy of p_filesz bytes, with
   the rest up to p_memsz zeroed. */
#define PT_TLS 7
#define PT_NUM 8
#define PT_LOOS 0x60000000
#define PT_GNU_EH_FRAME 0x6474e550
/* Carries no contents; its p_flags say whether the stack has to be executable. */
#define PT_GNU_STACK 0x6474e551
/* The range that is made read-only once relocations have been applied. */
#define PT_GNU_RELRO 0x6474e552
#define PT_GNU_PROPERTY 0x6474e553
#define PT_GNU_SFRAME 0x6474e554
#define PT_HIOS 0x6fffffff
#define PT_LOPROC 0x70000000
#define PT_AARCH64_ARCHEXT 0x70000000
#define PT_AARCH64_MEMTAG_MTE 0x70000002
#define PT_HIPROC 0x7fffffff

/* p_flags */
#define PF_X 0x1
/* These bits are numbered differently from the PROT_* flags of mmap on Linux and must be
   translated: PF_R | PF_W is 6, while PROT_READ | PROT_WRITE is 3. */
#define PF_W 0x2
#define PF_R 0x4
#define PF_MASKOS 0x0ff00000
#define PF_MASKPROC 0xf0000000

/* ---- Notes ------------------------------------------------------------ */

typedef struct {
    Elf32_Word n_namesz;
    Elf32_Word n_descsz;
    Elf32_Word n_type;
} Elf32_Nhdr;

/* Identical to the 32-bit form. The name and then the descriptor follow, each normally padded to 4
   bytes; n_namesz counts the terminating null. For "GNU" it is 4, so the descriptor begins at 12 +
   4 = 16. */
typedef struct {
    Elf64_Word n_namesz;
    Elf64_Word n_descsz;
    Elf64_Word n_type;
} Elf64_Nhdr;

#define ELF_NOTE_GNU "GNU"

/* Notes of core files (name "CORE", or "LINUX" for the Arm ones). */
#define NT_PRSTATUS 1
#define NT_PRFPREG 2
#define NT_FPREGSET 2
#define NT_PRPSINFO 3
#define NT_TASKSTRUCT 4
#define NT_AUXV 6
#define NT_SIGINFO 0x53494749
#define NT_FILE 0x46494c45
#define NT_PRXFPREG 0x46e62b7f
#define NT_ARM_VFP 0x400
#define NT_ARM_TLS 0x401
#define NT_ARM_HW_BREAK 0x402
#define NT_ARM_HW_WATCH 0x403
#define NT_ARM_SYSTEM_CALL 0x404
#define NT_ARM_SVE 0x405
#define NT_ARM_PAC_MASK 0x406
#define NT_ARM_PACA_KEYS 0x407
#define NT_ARM_PACG_KEYS 0x408
#define NT_ARM_TAGGED_ADDR_CTRL 0x409
#define NT_ARM_PAC_ENABLED_KEYS 0x40a
#define NT_ARM_SSVE 0x40b
#define NT_ARM_ZA 0x40c
#define NT_ARM_ZT 0x40d

/* Version notes of objects (name not fixed). */
#define NT_VERSION 1

/* Notes with the name "GNU". */
#define NT_GNU_ABI_TAG 1
#define NT_GNU_HWCAP 2
/* Note types have meaning only together with the name: 3 is also NT_PRPSINFO in a core file, so
   compare the name first. */
#define NT_GNU_BUILD_ID 3
#define NT_GNU_GOLD_VERSION 4
#define NT_GNU_PROPERTY_TYPE_0 5

/* Operating systems in the first word of NT_GNU_ABI_TAG. */
#define ELF_NOTE_OS_LINUX 0
#define ELF_NOTE_OS_GNU 1
#define ELF_NOTE_OS_SOLARIS2 2
#define ELF_NOTE_OS_FREEBSD 3

/* Properties in NT_GNU_PROPERTY_TYPE_0. */
#define GNU_PROPERTY_STACK_SIZE 1
#define GNU_PROPERTY_NO_COPY_ON_PROTECTED 2
#define GNU_PROPERTY_LOPROC 0xc0000000
#define GNU_PROPERTY_HIPROC 0xdfffffff
/* The linker combines this word with AND over its inputs, so a feature bit survives only if every
   input object has it. */
#define GNU_PROPERTY_AARCH64_FEATURE_1_AND 0xc0000000
#define GNU_PROPERTY_AARCH64_FEATURE_1_BTI 0x1
#define GNU_PROPERTY_AARCH64_FEATURE_1_PAC 0x2

/* ---- Dynamic section -------------------------------------------------- */

typedef struct {
    Elf32_Sword d_tag;
    union {
        Elf32_Word d_val;
        Elf32_Addr d_ptr;
    } d_un;
} Elf32_Dyn;

/* An array of these ends at the DT_NULL tag, not at a stored count. The tag decides which union
   member applies. */
typedef struct {
    Elf64_Sxword d_tag;
    union {
        Elf64_Xword d_val;
        /* Still an address in the object's own numbering when read from the file, to which the
           load base must be added. */
        Elf64_Addr d_ptr;
    } d_un;
} Elf64_Dyn;

/* d_tag */
#define DT_NULL 0
/* d_val is an offset into the DT_STRTAB table. That tag may come later in the array, so collect
   the tags before resolving names. There is one such entry per needed library. */
#define DT_NEEDED 1
#define DT_PLTRELSZ 2
#define DT_PLTGOT 3
#define DT_HASH 4
#define DT_STRTAB 5
/* Comes without a count of symbols; readers usually derive it from the hash table. */
#define DT_SYMTAB 6
#define DT_RELA 7
#define DT_RELASZ 8
/* Sizes of tables are in bytes: a DT_RELASZ of 240 with a DT_RELAENT of 24 means 10 entries. */
#define DT_RELAENT 9
#define DT_STRSZ 10
#define DT_SYMENT 11
#define DT_INIT 12
#define DT_FINI 13
#define DT_SONAME 14
#define DT_RPATH 15
#define DT_SYMBOLIC 16
#define DT_REL 17
#define DT_RELSZ 18
#define DT_RELENT 19
/* Its value is itself a tag, DT_RELA or DT_REL, and tells which record type DT_JMPREL points to. */
#define DT_PLTREL 20
#define DT_DEBUG 21
#define DT_TEXTREL 22
#define DT_JMPREL 23
#define DT_BIND_NOW 24
#define DT_INIT_ARRAY 25
#define DT_FINI_ARRAY 26
#define DT_INIT_ARRAYSZ 27
#define DT_FINI_ARRAYSZ 28
/* When this is present, DT_RPATH is ignored. */
#define DT_RUNPATH 29
#define DT_FLAGS 30
#define DT_ENCODING 32
/* Shares 32 with DT_ENCODING, which only marks where a rule starts: from here up to the
   system-specific range, even tags use d_ptr and odd ones d_val, as DT_RELR (36) and DT_RELRSZ
   (35) show. */
#define DT_PREINIT_ARRAY 32
#define DT_PREINIT_ARRAYSZ 33
#define DT_SYMTAB_SHNDX 34
#define DT_RELRSZ 35
#define DT_RELR 36
#define DT_RELRENT 37
#define DT_NUM 38
#define DT_LOOS 0x6000000d
#define DT_HIOS 0x6ffff000
#define DT_LOPROC 0x70000000
#define DT_HIPROC 0x7fffffff

/* Tags whose d_val is a value (DT_VALRNGLO to DT_VALRNGHI). */
#define DT_VALRNGLO 0x6ffffd00
#define DT_GNU_PRELINKED 0x6ffffdf5
#define DT_GNU_CONFLICTSZ 0x6ffffdf6
#define DT_GNU_LIBLISTSZ 0x6ffffdf7
#define DT_CHECKSUM 0x6ffffdf8
#define DT_PLTPADSZ 0x6ffffdf9
#define DT_MOVEENT 0x6ffffdfa
#define DT_MOVESZ 0x6ffffdfb
#define DT_FEATURE_1 0x6ffffdfc
#define DT_POSFLAG_1 0x6ffffdfd
#define DT_SYMINSZ 0x6ffffdfe
#define DT_SYMINENT 0x6ffffdff
#define DT_VALRNGHI 0x6ffffdff

/* Tags whose d_ptr is an address (DT_ADDRRNGLO to DT_ADDRRNGHI). */
#define DT_ADDRRNGLO 0x6ffffe00
#define DT_GNU_HASH 0x6ffffef5
#define DT_TLSDESC_PLT 0x6ffffef6
#define DT_TLSDESC_GOT 0x6ffffef7
#define DT_GNU_CONFLICT 0x6ffffef8
#define DT_GNU_LIBLIST 0x6ffffef9
#define DT_CONFIG 0x6ffffefa
#define DT_DEPAUDIT 0x6ffffefb
#define DT_AUDIT 0x6ffffefc
#define DT_PLTPAD 0x6ffffefd
#define DT_MOVETAB 0x6ffffefe
#define DT_SYMINFO 0x6ffffeff
#define DT_ADDRRNGHI 0x6ffffeff

/* Symbol versions and the GNU extras. */
#define DT_VERSYM 0x6ffffff0
/* The number of relative relocations placed at the start of the table; they can be applied in a
   tight loop without any symbol lookup. */
#define DT_RELACOUNT 0x6ffffff9
#define DT_RELCOUNT 0x6ffffffa
#define DT_FLAGS_1 0x6ffffffb
#define DT_VERDEF 0x6ffffffc
#define DT_VERDEFNUM 0x6ffffffd
#define DT_VERNEED 0x6ffffffe
#define DT_VERNEEDNUM 0x6fffffff
/* This and DT_FILTER lie between DT_LOPROC and DT_HIPROC without belonging to a processor, so test
   for the exact values before the range. */
#define DT_AUXILIARY 0x7ffffffd
#define DT_FILTER 0x7fffffff

/* AArch64 tags. */
#define DT_AARCH64_BTI_PLT 0x70000001
#define DT_AARCH64_PAC_PLT 0x70000003
/* Some function called through the PLT follows the variant call standard, so a lazy-binding path
   must preserve more registers or be avoided. */
#define DT_AARCH64_VARIANT_PCS 0x70000005

/* Bits of DT_FLAGS. */
#define DF_ORIGIN 0x1
#define DF_SYMBOLIC 0x2
#define DF_TEXTREL 0x4
/* Asks for the same as the DT_BIND_NOW tag and DF_1_NOW; an object may use any of the three. */
#define DF_BIND_NOW 0x8
#define DF_STATIC_TLS 0x10

/* Bits of DT_FLAGS_1. */
#define DF_1_NOW 0x1
#define DF_1_GLOBAL 0x2
#define DF_1_GROUP 0x4
#define DF_1_NODELETE 0x8
#define DF_1_LOADFLTR 0x10
#define DF_1_INITFIRST 0x20
#define DF_1_NOOPEN 0x40
#define DF_1_ORIGIN 0x80
#define DF_1_DIRECT 0x100
#define DF_1_TRANS 0x200
#define DF_1_INTERPOSE 0x400
#define DF_1_NODEFLIB 0x800
#define DF_1_NODUMP 0x1000
#define DF_1_CONFALT 0x2000
#define DF_1_ENDFILTEE 0x4000
#define DF_1_DISPRELDNE 0x8000
#define DF_1_DISPRELPND 0x10000
#define DF_1_NODIRECT 0x20000
#define DF_1_IGNMULDEF 0x40000
#define DF_1_NOKSYMS 0x80000
#define DF_1_NOHDR 0x100000
#define DF_1_EDITED 0x200000
#define DF_1_NORELOC 0x400000
#define DF_1_SYMINTPOSE 0x800000
#define DF_1_GLOBAUDIT 0x1000000
#define DF_1_SINGLETON 0x2000000
#define DF_1_STUB 0x4000000
#define DF_1_PIE 0x8000000

/* ---- Symbol versions -------------------------------------------------- */

/* A version definition (SHT_GNU_verdef, DT_VERDEF), followed by its
   names. */
typedef struct {
    Elf32_Half vd_version;
    Elf32_Half vd_flags;
    Elf32_Half vd_ndx;
    Elf32_Half vd_cnt;
    Elf32_Word vd_hash;
    Elf32_Word vd_aux;
    Elf32_Word vd_next;
} Elf32_Verdef;

/* The same 20-byte layout as the 32-bit form, since no field here depends on the class. */
typedef struct {
    Elf64_Half vd_version;
    Elf64_Half vd_flags;
    Elf64_Half vd_ndx;
    Elf64_Half vd_cnt;
    Elf64_Word vd_hash;
    /* Byte offset from the start of this record to its first Elf64_Verdaux, whose name is that of
       the version itself; later ones name its predecessors. */
    Elf64_Word vd_aux;
    /* Byte offset from this record to the next one, not from the section start; zero ends the
       chain. */
    Elf64_Word vd_next;
} Elf64_Verdef;

typedef struct {
    Elf32_Word vda_name;
    Elf32_Word vda_next;
} Elf32_Verdaux;

typedef struct {
    Elf64_Word vda_name;
    Elf64_Word vda_next;
} Elf64_Verdaux;

#define VER_DEF_NONE 0
#define VER_DEF_CURRENT 1
#define VER_DEF_NUM 2

/* Marks the definition that names the object itself rather than a version given to symbols. */
#define VER_FLG_BASE 0x1
#define VER_FLG_WEAK 0x2

/* Special entries of the version table (DT_VERSYM); the top bit of an
   entry hides the symbol from references without a version. */
#define VER_NDX_LOCAL 0
#define VER_NDX_GLOBAL 1
#define VER_NDX_LORESERVE 0xff00
#define VER_NDX_ELIMINATE 0xff01

/* A version requirement (SHT_GNU_verneed, DT_VERNEED), followed by the
   versions needed from that file. */
typedef struct {
    Elf32_Half vn_version;
    Elf32_Half vn_cnt;
    Elf32_Word vn_file;
    Elf32_Word vn_aux;
    Elf32_Word vn_next;
} Elf32_Verneed;

typedef struct {
    Elf64_Half vn_version;
    Elf64_Half vn_cnt;
    /* String table offset of the library's file name, as in a DT_NEEDED entry. */
    Elf64_Word vn_file;
    Elf64_Word vn_aux;
    Elf64_Word vn_next;
} Elf64_Verneed;

typedef struct {
    Elf32_Word vna_hash;
    Elf32_Half vna_flags;
    Elf32_Half vna_other;
    Elf32_Word vna_name;
    Elf32_Word vna_next;
} Elf32_Vernaux;

typedef struct {
    Elf64_Word vna_hash;
    Elf64_Half vna_flags;
    /* The index that DT_VERSYM entries use for this version. An entry of 0x8003 has its top bit
       set and, masked with 0x7fff, refers to index 3. */
    Elf64_Half vna_other;
    Elf64_Word vna_name;
    Elf64_Word vna_next;
} Elf64_Vernaux;

#define VER_NEED_NONE 0
#define VER_NEED_CURRENT 1
#define VER_NEED_NUM 2

/* ---- Auxiliary vector ------------------------------------------------- */

/* One entry of the vector the kernel passes to a new program; the
   types (AT_*) are those of <bits/auxv.h>. */
typedef struct {
    uint32_t a_type;
    union {
        uint32_t a_val;
    } a_un;
} Elf32_auxv_t;

/* The vector ends at an entry of type AT_NULL. Values that are pointers also arrive as integers
   here and need a cast. */
typedef struct {
    uint64_t a_type;
    union {
        uint64_t a_val;
    } a_un;
} Elf64_auxv_t;

/* ---- AArch64 relocation types (ELF for the Arm 64-bit architecture) --- */

#define R_AARCH64_NONE 0

/* Data */
#define R_AARCH64_ABS64 257
#define R_AARCH64_ABS32 258
#define R_AARCH64_ABS16 259
#define R_AARCH64_PREL64 260
/* PREL types store the distance from the patched place: target 0x2000 seen from 0x1000 gives
   0x1000, which stays valid if both move together. */
#define R_AARCH64_PREL32 261
#define R_AARCH64_PREL16 262
#define R_AARCH64_PLT32 314
#define R_AARCH64_GOTPCREL32 315

/* Group relocations for MOVZ, MOVK and MOVN */
#define R_AARCH64_MOVW_UABS_G0 263
/* G0 to G3 select successive 16-bit pieces: for 0x123456789abc, G2 is 0x1234, G1 0x5678 and G0
   0x9abc. _NC omits the overflow check, as needed for the lower pieces of a larger value. */
#define R_AARCH64_MOVW_UABS_G0_NC 264
#define R_AARCH64_MOVW_UABS_G1 265
#define R_AARCH64_MOVW_UABS_G1_NC 266
#define R_AARCH64_MOVW_UABS_G2 267
#define R_AARCH64_MOVW_UABS_G2_NC 268
#define R_AARCH64_MOVW_UABS_G3 269
#define R_AARCH64_MOVW_SABS_G0 270
#define R_AARCH64_MOVW_SABS_G1 271
#define R_AARCH64_MOVW_SABS_G2 272

/* PC-relative addresses, loads and stores */
#define R_AARCH64_LD_PREL_LO19 273
#define R_AARCH64_ADR_PREL_LO21 274
/* Counts 4 KiB pages between place and target, and a LO12 relocation supplies the rest. From
   0x1000 to 0x5678 the result is 4 pages, with 0x678 left over. */
#define R_AARCH64_ADR_PREL_PG_HI21 275
#define R_AARCH64_ADR_PREL_PG_HI21_NC 276
#define R_AARCH64_ADD_ABS_LO12_NC 277
#define R_AARCH64_LDST8_ABS_LO12_NC 278
#define R_AARCH64_LDST16_ABS_LO12_NC 284
#define R_AARCH64_LDST32_ABS_LO12_NC 285
/* The instruction holds the low 12 bits divided by the access size, so the target must be aligned
   to it: 0x678 is stored as 0x678 / 8 = 0xcf. */
#define R_AARCH64_LDST64_ABS_LO12_NC 286
#define R_AARCH64_LDST128_ABS_LO12_NC 299

/* Branches */
#define R_AARCH64_TSTBR14 279
#define R_AARCH64_CONDBR19 280
#define R_AARCH64_JUMP26 282
/* Reaches 128 MiB either way; for a more distant target the linker has to insert a veneer. */
#define R_AARCH64_CALL26 283

/* PC-relative group relocations */
#define R_AARCH64_MOVW_PREL_G0 287
#define R_AARCH64_MOVW_PREL_G0_NC 288
#define R_AARCH64_MOVW_PREL_G1 289
#define R_AARCH64_MOVW_PREL_G1_NC 290
#define R_AARCH64_MOVW_PREL_G2 291
#define R_AARCH64_MOVW_PREL_G2_NC 292
#define R_AARCH64_MOVW_PREL_G3 293

/* GOT-relative */
#define R_AARCH64_MOVW_GOTOFF_G0 300
#define R_AARCH64_MOVW_GOTOFF_G0_NC 301
#define R_AARCH64_MOVW_GOTOFF_G1 302
#define R_AARCH64_MOVW_GOTOFF_G1_NC 303
#define R_AARCH64_MOVW_GOTOFF_G2 304
#define R_AARCH64_MOVW_GOTOFF_G2_NC 305
#define R_AARCH64_MOVW_GOTOFF_G3 306
#define R_AARCH64_GOTREL64 307
#define R_AARCH64_GOTREL32 308
#define R_AARCH64_GOT_LD_PREL19 309
#define R_AARCH64_LD64_GOTOFF_LO15 310
#define R_AARCH64_ADR_GOT_PAGE 311
#define R_AARCH64_LD64_GOT_LO12_NC 312
#define R_AARCH64_LD64_GOTPAGE_LO15 313

/* Thread-local storage: general dynamic */
#define R_AARCH64_TLSGD_ADR_PREL21 512
/* Addresses a pair of GOT slots, module and offset, that is passed to __tls_get_addr. */
#define R_AARCH64_TLSGD_ADR_PAGE21 513
#define R_AARCH64_TLSGD_ADD_LO12_NC 514
#define R_AARCH64_TLSGD_MOVW_G1 515
#define R_AARCH64_TLSGD_MOVW_G0_NC 516

/* Thread-local storage: local dynamic */
#define R_AARCH64_TLSLD_ADR_PREL21 517
/* One call finds the module's block, and the DTPREL types below then give each variable's offset
   within it. */
#define R_AARCH64_TLSLD_ADR_PAGE21 518
#define R_AARCH64_TLSLD_ADD_LO12_NC 519
#define R_AARCH64_TLSLD_MOVW_G1 520
#define R_AARCH64_TLSLD_MOVW_G0_NC 521
#define R_AARCH64_TLSLD_LD_PREL19 522
#define R_AARCH64_TLSLD_MOVW_DTPREL_G2 523
#define R_AARCH64_TLSLD_MOVW_DTPREL_G1 524
#define R_AARCH64_TLSLD_MOVW_DTPREL_G1_NC 525
#define R_AARCH64_TLSLD_MOVW_DTPREL_G0 526
#define R_AARCH64_TLSLD_MOVW_DTPREL_G0_NC 527
#define R_AARCH64_TLSLD_ADD_DTPREL_HI12 528
#define R_AARCH64_TLSLD_ADD_DTPREL_LO12 529
#define R_AARCH64_TLSLD_ADD_DTPREL_LO12_NC 530
#define R_AARCH64_TLSLD_LDST8_DTPREL_LO12 531
#define R_AARCH64_TLSLD_LDST8_DTPREL_LO12_NC 532
#define R_AARCH64_TLSLD_LDST16_DTPREL_LO12 533
#define R_AARCH64_TLSLD_LDST16_DTPREL_LO12_NC 534
#define R_AARCH64_TLSLD_LDST32_DTPREL_LO12 535
#define R_AARCH64_TLSLD_LDST32_DTPREL_LO12_NC 536
#define R_AARCH64_TLSLD_LDST64_DTPREL_LO12 537
#define R_AARCH64_TLSLD_LDST64_DTPREL_LO12_NC 538
#define R_AARCH64_TLSLD_LDST128_DTPREL_LO12 572
#define R_AARCH64_TLSLD_LDST128_DTPREL_LO12_NC 573

/* Thread-local storage: initial exec */
#define R_AARCH64_TLSIE_MOVW_GOTTPREL_G1 539
#define R_AARCH64_TLSIE_MOVW_GOTTPREL_G0_NC 540
/* The offset from the thread pointer is loaded from a GOT slot filled in by the dynamic loader, so
   no call is needed. */
#define R_AARCH64_TLSIE_ADR_GOTTPREL_PAGE21 541
#define R_AARCH64_TLSIE_LD64_GOTTPREL_LO12_NC 542
#define R_AARCH64_TLSIE_LD_GOTTPREL_PREL19 543

/* Thread-local storage: local exec */
#define R_AARCH64_TLSLE_MOVW_TPREL_G2 544
#define R_AARCH64_TLSLE_MOVW_TPREL_G1 545
#define R_AARCH64_TLSLE_MOVW_TPREL_G1_NC 546
#define R_AARCH64_TLSLE_MOVW_TPREL_G0 547
#define R_AARCH64_TLSLE_MOVW_TPREL_G0_NC 548
/* The offset is a link-time constant, which works only in the executable itself. HI12 and LO12
   together cover 24 bits. */
#define R_AARCH64_TLSLE_ADD_TPREL_HI12 549
#define R_AARCH64_TLSLE_ADD_TPREL_LO12 550
#define R_AARCH64_TLSLE_ADD_TPREL_LO12_NC 551
#define R_AARCH64_TLSLE_LDST8_TPREL_LO12 552
#define R_AARCH64_TLSLE_LDST8_TPREL_LO12_NC 553
#define R_AARCH64_TLSLE_LDST16_TPREL_LO12 554
#define R_AARCH64_TLSLE_LDST16_TPREL_LO12_NC 555
#define R_AARCH64_TLSLE_LDST32_TPREL_LO12 556
#define R_AARCH64_TLSLE_LDST32_TPREL_LO12_NC 557
#define R_AARCH64_TLSLE_LDST64_TPREL_LO12 558
#define R_AARCH64_TLSLE_LDST64_TPREL_LO12_NC 559
#define R_AARCH64_TLSLE_LDST128_TPREL_LO12 570
#define R_AARCH64_TLSLE_LDST128_TPREL_LO12_NC 571

/* Thread-local storage: descriptors */
#define R_AARCH64_TLSDESC_LD_PREL19 560
#define R_AARCH64_TLSDESC_ADR_PREL21 561
/* Leads to a descriptor in the GOT: a function pointer and its argument, with the function
   returning the offset from the thread pointer. */
#define R_AARCH64_TLSDESC_ADR_PAGE21 562
#define R_AARCH64_TLSDESC_LD64_LO12 563
#define R_AARCH64_TLSDESC_ADD_LO12 564
#define R_AARCH64_TLSDESC_OFF_G1 565
#define R_AARCH64_TLSDESC_OFF_G0_NC 566
#define R_AARCH64_TLSDESC_LDR 567
#define R_AARCH64_TLSDESC_ADD 568
#define R_AARCH64_TLSDESC_CALL 569

/* Dynamic relocations */
#define R_AARCH64_COPY 1024
/* Copies a shared object's initial data into the executable, so both must agree on the symbol's
   size. */
#define R_AARCH64_GLOB_DAT 1025
#define R_AARCH64_JUMP_SLOT 1026
/* May be resolved lazily, at the first call, unless immediate binding was requested. */
#define R_AARCH64_RELATIVE 1027
/* Load base plus addend, with no symbol: addend 0x1234 at base 0x400000 stores 0x401234. */
#define R_AARCH64_TLS_DTPMOD 1028
#define R_AARCH64_TLS_DTPREL 1029
#define R_AARCH64_TLS_TPREL 1030
#define R_AARCH64_TLSDESC 1031
/* Calls the resolver at base plus addend and stores what it returns; since that code may itself
   rely on relocated data, these are best applied after the others. */
#define R_AARCH64_IRELATIVE 1032
/* The earlier names of the three TLS types. */
#define R_AARCH64_TLS_DTPMOD64 R_AARCH64_TLS_DTPMOD
#define R_AARCH64_TLS_DTPREL64 R_AARCH64_TLS_DTPREL
#define R_AARCH64_TLS_TPREL64 R_AARCH64_TLS_TPREL

__KEST_END_DECLS

#endif /* _ELF_H */
