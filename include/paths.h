/* <paths.h>: the traditional locations of system files and programs. */
#ifndef _PATHS_H
#define _PATHS_H

/* Collects fixed path names as string literals, so they can be joined with other literals at
   compile time. They are plain text: nothing here checks that a file exists. */
#define _PATH_DEFPATH "/usr/bin:/bin"
/* Adds the two system administration directories to the default search path. */
#define _PATH_STDPATH "/usr/bin:/bin:/usr/sbin:/sbin"

/* File names from here to the directory group carry no trailing slash. */
#define _PATH_BSHELL "/bin/sh"
#define _PATH_CSHELL "/bin/csh"
#define _PATH_CONSOLE "/dev/console"
#define _PATH_DEVNULL "/dev/null"
#define _PATH_TTY "/dev/tty"
#define _PATH_KLOG "/proc/kmsg"
#define _PATH_KMEM "/dev/kmem"
#define _PATH_MEM "/dev/mem"
#define _PATH_LASTLOG "/var/log/lastlog"
#define _PATH_MAILDIR "/var/mail"
#define _PATH_MAN "/usr/share/man"
#define _PATH_MNTTAB "/etc/fstab"
#define _PATH_MOUNTED "/etc/mtab"
#define _PATH_NOLOGIN "/etc/nologin"
#define _PATH_SENDMAIL "/usr/sbin/sendmail"
#define _PATH_SHADOW "/etc/shadow"
#define _PATH_PASSWD "/etc/passwd"
#define _PATH_GROUP "/etc/group"
#define _PATH_SHELLS "/etc/shells"
#define _PATH_UTMP "/var/run/utmp"
#define _PATH_WTMP "/var/log/wtmp"
#define _PATH_VI "/usr/bin/vi"
#define _PATH_HEQUIV "/etc/hosts.equiv"
#define _PATH_RESCONF "/etc/resolv.conf"
#define _PATH_HOSTS "/etc/hosts"
#define _PATH_SERVICES "/etc/services"
#define _PATH_PROTOCOLS "/etc/protocols"
#define _PATH_LOG "/dev/log"

/* Directories: these end in a slash, so a file name can follow. */
#define _PATH_DEV "/dev/"
/* Literal concatenation completes the path: _PATH_TMP "x" is "/tmp/x". Adding another slash would
   double it. */
#define _PATH_TMP "/tmp/"
#define _PATH_VARDB "/var/lib/misc/"
#define _PATH_VARRUN "/var/run/"
#define _PATH_VARTMP "/var/tmp/"

#endif /* _PATHS_H */
