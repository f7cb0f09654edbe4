/* <stdio.h>: standard buffered input and output. */
#ifndef _STDIO_H
#define _STDIO_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#if __KEST_POSIX >= 200809L
# define __KEST_NEED_ssize_t
# define __KEST_NEED_va_list
#endif
#if __KEST_POSIX >= 200112L || __KEST_XOPEN >= 500
# define __KEST_NEED_off_t
#endif
#if __KEST_LARGEFILE64
# define __KEST_NEED_off64_t
#endif
#include <bits/kest_types.h>

/* Declares buffered streams and the formatted, character, block and positioning operations on
   them. A program gets a FILE pointer from an opening call or uses a standard stream, passes it to
   the other calls, and ends with fclose, or with pclose after popen. Feature macros add the POSIX,
   BSD and GNU layers. Prototypes use the __kest_ spellings of some types, so they compile even
   where the public name was not requested. */
__KEST_BEGIN_DECLS

/* ---- Types ---------------------------------------------------------- */

/* A stream is owned by the library; programs only hold pointers to it. */
typedef struct __kest_file FILE;

/* A stream position: the file offset in the first eight bytes. */
typedef union __kest_fpos {
    /* Sets the size at 16 bytes, while the long and the double force 8-byte alignment. */
    char __opaque[16];
    long __offset;
    double __align;
} fpos_t;
#if __KEST_LARGEFILE64
typedef fpos_t fpos64_t;
#endif

/* ---- Constants ------------------------------------------------------ */

#define BUFSIZ 1024
/* Lies outside the range 0 to 255 of bytes read, so keep the result of fgetc in an int; in a char,
   a byte of 255 could pass for the end of the file. */
#define EOF (-1)

#define _IOFBF 0
#define _IOLBF 1
#define _IONBF 2

#ifndef SEEK_SET
/* Guarded because another header may already have defined the same names. */
# define SEEK_SET 0
# define SEEK_CUR 1
# define SEEK_END 2
#endif

#define FILENAME_MAX 4096
#define FOPEN_MAX 1000
#define TMP_MAX 10000
#define L_tmpnam 20
#if __KEST_POSIX
# define L_ctermid 20
#endif
#if __KEST_XOPEN || __KEST_DEFAULT
# define P_tmpdir "/tmp"
#endif
#if __KEST_GNU
# define L_cuserid 20
#endif

/* ---- Standard streams ----------------------------------------------- */

extern FILE *const stdin;
/* The pointers themselves are const: a program cannot assign to stdout, but freopen can redirect
   the stream behind it. */
extern FILE *const stdout;
extern FILE *const stderr;
/* A macro is not expanded again within its own expansion, so this ends at the variable, and #ifdef
   stdin holds. */
#define stdin (stdin)
#define stdout (stdout)
#define stderr (stderr)

/* ---- ISO C: files and streams --------------------------------------- */

int remove(const char *) __KEST_NOEXCEPT;
int rename(const char *, const char *) __KEST_NOEXCEPT;
FILE *tmpfile(void);
/* With a null argument the name is kept in a static buffer that later calls may overwrite. */
char *tmpnam(char *) __KEST_NOEXCEPT;

int fclose(FILE *);
int fflush(FILE *);
FILE *fopen(const char *__KEST_RESTRICT, const char *__KEST_RESTRICT);
FILE *freopen(const char *__KEST_RESTRICT, const char *__KEST_RESTRICT, FILE *__KEST_RESTRICT);
void setbuf(FILE *__KEST_RESTRICT, char *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Call it after opening and before other operations on the stream. A buffer supplied by the caller
   must outlive the stream's use of it, so a local array must not be left behind on return. */
int setvbuf(FILE *__KEST_RESTRICT, char *__KEST_RESTRICT, int, size_t) __KEST_NOEXCEPT;

/* ---- ISO C: formatted input and output ------------------------------ */

int fprintf(FILE *__KEST_RESTRICT, const char *__KEST_RESTRICT, ...) __KEST_PRINTF_LIKE(2, 3);
int printf(const char *__KEST_RESTRICT, ...) __KEST_PRINTF_LIKE(1, 2);
int sprintf(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, ...) __KEST_NOEXCEPT __KEST_PRINTF_LIKE(2, 3);
/* The 0 in the format attribute means that the arguments are in a va_list, so just the format
   string can be checked. */
int vfprintf(FILE *__KEST_RESTRICT, const char *__KEST_RESTRICT, __kest_va_list) __KEST_PRINTF_LIKE(2, 0);
int vprintf(const char *__KEST_RESTRICT, __kest_va_list) __KEST_PRINTF_LIKE(1, 0);
int vsprintf(char *__KEST_RESTRICT, const char *__KEST_RESTRICT, __kest_va_list) __KEST_NOEXCEPT
    __KEST_PRINTF_LIKE(2, 0);
int fscanf(FILE *__KEST_RESTRICT, const char *__KEST_RESTRICT, ...) __KEST_SCANF_LIKE(2, 3);
int scanf(const char *__KEST_RESTRICT, ...) __KEST_SCANF_LIKE(1, 2);
int sscanf(const char *__KEST_RESTRICT, const char *__KEST_RESTRICT, ...) __KEST_NOEXCEPT __KEST_SCANF_LIKE(2, 3);
#if __KEST_C99
/* Returns the length the full text would have had. With size 4 and the text hello it writes hel
   and a null and returns 5, so a result at or above the size means truncation. */
int snprintf(char *__KEST_RESTRICT, size_t, const char *__KEST_RESTRICT, ...) __KEST_NOEXCEPT
    __KEST_PRINTF_LIKE(3, 4);
int vsnprintf(char *__KEST_RESTRICT, size_t, const char *__KEST_RESTRICT, __kest_va_list) __KEST_NOEXCEPT
    __KEST_PRINTF_LIKE(3, 0);
int vfscanf(FILE *__KEST_RESTRICT, const char *__KEST_RESTRICT, __kest_va_list) __KEST_SCANF_LIKE(2, 0);
int vscanf(const char *__KEST_RESTRICT, __kest_va_list) __KEST_SCANF_LIKE(1, 0);
int vsscanf(const char *__KEST_RESTRICT, const char *__KEST_RESTRICT, __kest_va_list) __KEST_NOEXCEPT
    __KEST_SCANF_LIKE(2, 0);
#endif

/* ---- ISO C: character input and output ------------------------------ */

int fgetc(FILE *);
/* The count includes the terminating null, so at most one less than that many bytes are read. */
char *fgets(char *__KEST_RESTRICT, int, FILE *__KEST_RESTRICT);
int fputc(int, FILE *);
int fputs(const char *__KEST_RESTRICT, FILE *__KEST_RESTRICT);
int getc(FILE *);
int getchar(void);
int putc(int, FILE *);
int putchar(int);
int puts(const char *);
int ungetc(int, FILE *) __KEST_NOEXCEPT;
#if !__KEST_C11
/* Hidden from C11 on, where the standard dropped it; it has no parameter for the buffer's size. */
char *gets(char *) __KEST_DEPRECATED;
#endif

/* ---- ISO C: direct input and output, positioning, errors ------------ */

size_t fread(void *__KEST_RESTRICT, size_t, size_t, FILE *__KEST_RESTRICT);
/* Returns complete items, not bytes; a result below the third argument signals an error. */
size_t fwrite(const void *__KEST_RESTRICT, size_t, size_t, FILE *__KEST_RESTRICT);
int fgetpos(FILE *__KEST_RESTRICT, fpos_t *__KEST_RESTRICT);
int fseek(FILE *, long, int);
int fsetpos(FILE *, const fpos_t *);
long ftell(FILE *);
/* Also clears the error indicator and returns nothing, so use fseek where failure must be noticed. */
void rewind(FILE *);
void clearerr(FILE *) __KEST_NOEXCEPT;
int feof(FILE *) __KEST_NOEXCEPT;
int ferror(FILE *) __KEST_NOEXCEPT;
void perror(const char *);

/* ---- POSIX ---------------------------------------------------------- */

#if __KEST_POSIX
FILE *fdopen(int, const char *) __KEST_NOEXCEPT;
int fileno(FILE *) __KEST_NOEXCEPT;
char *ctermid(char *) __KEST_NOEXCEPT;
#endif
#if __KEST_POSIX >= 199506L
void flockfile(FILE *) __KEST_NOEXCEPT;
int ftrylockfile(FILE *) __KEST_NOEXCEPT;
void funlockfile(FILE *) __KEST_NOEXCEPT;
/* The unlocked forms take no lock themselves; when threads share the stream, call them between
   flockfile and funlockfile. */
int getc_unlocked(FILE *);
int getchar_unlocked(void);
int putc_unlocked(int, FILE *);
int putchar_unlocked(int);
#endif
#if __KEST_POSIX >= 199209L
FILE *popen(const char *, const char *);
/* Waits for the command and returns its status, which fclose would not do. */
int pclose(FILE *);
#endif
#if __KEST_POSIX >= 200112L || __KEST_XOPEN >= 500
int fseeko(FILE *, off_t, int);
off_t ftello(FILE *);
#endif
#if __KEST_POSIX >= 200809L
int dprintf(int, const char *__KEST_RESTRICT, ...) __KEST_PRINTF_LIKE(2, 3);
int vdprintf(int, const char *__KEST_RESTRICT, __kest_va_list) __KEST_PRINTF_LIKE(2, 0);
/* The buffer must be null or come from malloc, since it may be reallocated; pointer and size are
   updated and the caller frees it, even after a result of -1. */
ssize_t getdelim(char **__KEST_RESTRICT, size_t *__KEST_RESTRICT, int, FILE *__KEST_RESTRICT);
ssize_t getline(char **__KEST_RESTRICT, size_t *__KEST_RESTRICT, FILE *__KEST_RESTRICT);
FILE *fmemopen(void *__KEST_RESTRICT, size_t, const char *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* The pointer and size are brought up to date by fflush or fclose, and further writing may move
   the buffer. */
FILE *open_memstream(char **, size_t *) __KEST_NOEXCEPT;
int renameat(int, const char *, int, const char *) __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN || __KEST_DEFAULT
char *tempnam(const char *, const char *) __KEST_NOEXCEPT __KEST_MALLOC_LIKE;
#endif

/* ---- BSD and System V ----------------------------------------------- */

#if __KEST_DEFAULT
void setbuffer(FILE *, char *, size_t) __KEST_NOEXCEPT;
void setlinebuf(FILE *) __KEST_NOEXCEPT;
int getw(FILE *);
int putw(int, FILE *);
/* The line is not null-terminated; its length comes back through the second argument, and the
   memory belongs to the stream. */
char *fgetln(FILE *, size_t *);
int fpurge(FILE *) __KEST_NOEXCEPT;
/* Allocates the result, which the caller frees; on -1 do not rely on the pointer. */
int asprintf(char **, const char *, ...) __KEST_NOEXCEPT __KEST_PRINTF_LIKE(2, 3);
int vasprintf(char **, const char *, __kest_va_list) __KEST_NOEXCEPT __KEST_PRINTF_LIKE(2, 0);
#endif

/* ---- GNU ------------------------------------------------------------ */

#if __KEST_GNU || __KEST_DEFAULT
int fgetc_unlocked(FILE *);
int fputc_unlocked(int, FILE *);
void clearerr_unlocked(FILE *) __KEST_NOEXCEPT;
int feof_unlocked(FILE *) __KEST_NOEXCEPT;
int ferror_unlocked(FILE *) __KEST_NOEXCEPT;
int fileno_unlocked(FILE *) __KEST_NOEXCEPT;
int fflush_unlocked(FILE *);
size_t fread_unlocked(void *__KEST_RESTRICT, size_t, size_t, FILE *__KEST_RESTRICT);
size_t fwrite_unlocked(const void *__KEST_RESTRICT, size_t, size_t, FILE *__KEST_RESTRICT);
char *fgets_unlocked(char *__KEST_RESTRICT, int, FILE *__KEST_RESTRICT);
int fputs_unlocked(const char *__KEST_RESTRICT, FILE *__KEST_RESTRICT);
#endif

#if __KEST_GNU
/* These typedefs name function types, not pointers, hence the * on each member of the structure
   below. */
typedef __kest_ssize_t cookie_read_function_t(void *, char *, __kest_size_t);
typedef __kest_ssize_t cookie_write_function_t(void *, const char *, __kest_size_t);
/* The offset is passed in and out: it holds the requested displacement on entry and the resulting
   position on return. */
typedef int cookie_seek_function_t(void *, __kest_off_t *, int);
typedef int cookie_close_function_t(void *);
typedef struct {
    cookie_read_function_t *read;
    cookie_write_function_t *write;
    cookie_seek_function_t *seek;
    cookie_close_function_t *close;
} cookie_io_functions_t;
/* The first argument is handed unchanged to each callback, which is how they find their own state. */
FILE *fopencookie(void *__KEST_RESTRICT, const char *__KEST_RESTRICT, cookie_io_functions_t) __KEST_NOEXCEPT;
char *cuserid(char *);
#endif

/* The 64-bit names are the plain functions: offsets are always 64 bits. */
#if __KEST_LARGEFILE64
# define fopen64 fopen
/* Being macros, these leave no separate 64-bit symbols to declare, and taking the address of
   freopen64 gives that of freopen. */
# define freopen64 freopen
# define fseeko64 fseeko
# define ftello64 ftello
# define fgetpos64 fgetpos
# define fsetpos64 fsetpos
# define tmpfile64 tmpfile
#endif

/* ---- Compatibility entry points ------------------------------------- */

/* The slow paths of the byte operations: refill and return the next byte,
   or write one byte; EOF on failure. */
int __uflow(FILE *);
/* The stream comes first here, the reverse of fputc. */
int __overflow(FILE *, int);

__KEST_END_DECLS

#endif /* _STDIO_H */
