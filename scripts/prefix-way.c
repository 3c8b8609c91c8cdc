/* Checks the whole way to a Wine prefix and holds what it checked: scripts/wine-env builds
 * this and runs it before anything else of a start.
 *
 *   prefix-way PATH -- COMMAND [ARG...]
 *   prefix-way --check PATH     checks only: makes nothing, holds nothing, and prints the ids
 *                               of root's folders and links on the way, and the prefix's
 *                               (FIG_CHECKED_WAY, below)
 *
 * PATH (absolute) is followed from / one step at a time. Each step is opened from the
 * folder held before it without following a link (O_PATH|O_NOFOLLOW), and judged by what
 * was opened: its type, owner, mode and ACL are read from the object held, a link's owner
 * and target from the link held, and the next step is opened from the object just checked.
 * So no name is looked up twice, and nothing can change between two looks. A check that
 * cannot read what it checks refuses.
 *
 * Every folder that holds a next step must be the user's or root's, and no one else may
 * write in it, by its mode or by its ACL (the group counts unless it is provably the user's
 * alone); a sticky folder (/tmp) may be open to all, as no one can rename or remove what is
 * not theirs there, and the entry on the way in it is checked to be the user's or root's.
 * A link on the way must be the user's or root's. The prefix must be a folder of the user's
 * own (Wine takes no other), everything in it the user's or root's and writable by no one
 * else, a default ACL of a folder in it included, and every entry of the scripts' own
 * folder (.fig-scripts) a real folder or file of the user's own.
 *
 * A prefix that is not there is made, in the folder held, with mode 700: a default ACL of
 * that folder then grants no one anything in it, even for an instant. Its ACLs and setgid
 * bit are taken off, it takes the mode that the scripts give what Wine makes (the user's
 * mask, with write taken from group and others), it is checked to be empty, and the
 * scripts' folder is made in it.
 *
 * Then COMMAND runs with the prefix's folder held open on a descriptor of its own (no
 * close-on-exec), and in its environment:
 *   FIG_PREFIX_HELD   "FD DEVICE:INODE" of the folder held
 *   FIG_PREFIX_PATH   the folder's path, as reached (links followed), for what is said
 *   FIG_PREFIX_MADE   1 where the folder was made now
 *   FIG_CHECKED_WAY   the ids of root's folders and links checked on the way, and the
 *                     prefix's, for a start nested in a user namespace that maps only the
 *                     user's id, where root's entries cannot be told from another user's:
 *                     there only those are taken for root's, and the prefix is not read
 *                     again.
 * A refusal says why on the error output, with what would work, makes nothing, and ends
 * with 125.
 *
 * FIG_HOLD_DIR, FIG_HOLD_CALL, FIG_HOLD_WHEN and FIG_HOLD_NTH, set by a test of the
 * scripts, hold one moment of the walk until the test lets it go, as the test's stand-ins
 * for commands do (tests/scripts/held_command.sh): "way PATH" after a step is opened, and
 * "mkdir -- PATH" before and after the prefix's folder is made.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <grp.h>
#include <linux/magic.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <pwd.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

/* The extended attributes in which the kernel keeps a file's ACLs. */
#define ACCESS_ACL "system.posix_acl_access"
#define DEFAULT_ACL "system.posix_acl_default"
#define MAX_LINKS 40
#define MAX_DEPTH 256
/* The held prefix goes on a descriptor at or above this: the shell scripts that run with
 * it open low numbers of their own by number (3, 4...). */
#define HELD_FD_FLOOR 60

static const char *given;

/* ---- Saying things --------------------------------------------------------------------- */

/* A growing text. Running out of memory ends the start, saying so. */
typedef struct {
    char *s;
    size_t len, cap;
} Text;

static void die_memory(void) {
    fputs("wine-env: ran out of memory while the way to the Wine prefix was checked: nothing was made\n",
          stderr);
    exit(125);
}

static void text_add(Text *t, const char *fmt, ...) {
    va_list ap;
    for (;;) {
        size_t room = t->cap - t->len;
        va_start(ap, fmt);
        int n = vsnprintf(t->s ? t->s + t->len : NULL, t->s ? room : 0, fmt, ap);
        va_end(ap);
        if (n < 0) die_memory();
        if (t->s && (size_t)n < room) {
            t->len += (size_t)n;
            return;
        }
        size_t cap = t->cap ? t->cap * 2 : 256;
        while (cap < t->len + (size_t)n + 1) cap *= 2;
        char *s = realloc(t->s, cap);
        if (!s) die_memory();
        t->s = s;
        t->cap = cap;
    }
}

static const char *text_str(const Text *t) { return t->s ? t->s : ""; }

static void refuse(const char *fmt, ...) {
    va_list ap;
    fputs("wine-env: ", stderr);
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputc('\n', stderr);
    exit(125);
}

/* A path in single quotes, as a shell reads it back whatever it holds. */
static const char *quoted(const char *path) {
    Text t = {0};
    text_add(&t, "'");
    for (const char *p = path; *p; p++) {
        if (*p == '\'') text_add(&t, "'\\''");
        else text_add(&t, "%c", *p);
    }
    text_add(&t, "'");
    return t.s;
}

/* ---- Holding a moment for a test ------------------------------------------------------- */

static void hold_point(const char *when, const char *fmt, ...) {
    const char *dir = getenv("FIG_HOLD_DIR"), *pattern = getenv("FIG_HOLD_CALL");
    const char *wanted = getenv("FIG_HOLD_WHEN"), *nth_text = getenv("FIG_HOLD_NTH");
    if (!dir || !*dir || !pattern || !*pattern) return;
    if (strcmp(wanted && *wanted ? wanted : "before", when) != 0) return;
    Text call = {0};
    va_list ap;
    va_start(ap, fmt);
    char *s = NULL;
    if (vasprintf(&s, fmt, ap) < 0) die_memory();
    va_end(ap);
    text_add(&call, "%s", s);
    free(s);
    if (fnmatch(pattern, call.s, 0) != 0) return;
    /* Only the Nth call that matches: each call that matches takes the next number. */
    long nth = nth_text && *nth_text ? strtol(nth_text, NULL, 10) : 1;
    long n = 1;
    for (;; n++) {
        Text mark = {0};
        text_add(&mark, "%s/held.%ld", dir, n);
        if (mkdir(mark.s, 0755) == 0) break;
        if (errno != EEXIST) return;
    }
    if (n != nth) return;
    Text at = {0}, go = {0};
    text_add(&at, "%s/at", dir);
    text_add(&go, "%s/go", dir);
    FILE *f = fopen(at.s, "w");
    if (!f) return;
    fprintf(f, "%ld\n", (long)getpid());
    fclose(f);
    f = fopen(go.s, "r");
    if (!f) return;
    char line[64];
    if (!fgets(line, sizeof line, f)) line[0] = 0;
    fclose(f);
}

/* ---- Who is who ------------------------------------------------------------------------ */

/* Ids as this process sees them. In a user namespace (scripts/with-i386's) they are mapped:
 * host_id gives the machine's id for one seen here, -1 for one not mapped here (which reads
 * as the overflow id). */
static long host_id(const char *map, unsigned long id) {
    char path[64];
    snprintf(path, sizeof path, "/proc/self/%s", map);
    FILE *f = fopen(path, "r");
    if (!f) return -1;
    unsigned long inside, outside, count;
    long found = -1;
    while (fscanf(f, "%lu %lu %lu", &inside, &outside, &count) == 3) {
        if (id >= inside && id - inside < count) {
            found = (long)(outside + (id - inside));
            break;
        }
    }
    fclose(f);
    return found;
}

static uid_t my_uid;
static long my_host_uid = -1;
static long my_host_gid = -1; /* the user's own group, as the machine's users list it */
static const char *my_name = "you";
/* Whether root's id is mapped here: in a namespace of an ordinary user's it is not, and
 * root's entries cannot be told from another user's. */
static int root_unmapped;
static const char *checked_way; /* FIG_CHECKED_WAY of a start outside */

static int root_is_unmapped(void) {
    FILE *f = fopen("/proc/self/uid_map", "r");
    unsigned long inside, outside, count;
    int unmapped = 1;
    if (!f)
        refuse("could not read /proc/self/uid_map (%s): the way to the Wine prefix cannot be checked",
               strerror(errno));
    while (fscanf(f, "%lu %lu %lu", &inside, &outside, &count) == 3)
        if (outside == 0) unmapped = 0;
    fclose(f);
    return unmapped;
}

static const char *user_name(long host) {
    Text t = {0};
    if (host < 0) return "a user not known in this user namespace";
    struct passwd *pw = getpwuid((uid_t)host);
    if (pw) text_add(&t, "%s", pw->pw_name);
    else text_add(&t, "the user of id %ld", host);
    return t.s;
}

static const char *owner_words(uid_t uid) { return user_name(host_id("uid_map", uid)); }

/* An entry as checked: its device, inode and birth (a later entry given the inode of one
 * removed is another). */
typedef struct {
    struct statx st;
    char id[96];
} Entry;

static int look(int fd, Entry *e) {
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW,
              STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO | STATX_NLINK | STATX_BTIME,
              &e->st) != 0)
        return -1;
    snprintf(e->id, sizeof e->id, "%llu:%llu:%lld",
             (unsigned long long)makedev(e->st.stx_dev_major, e->st.stx_dev_minor),
             (unsigned long long)e->st.stx_ino,
             (e->st.stx_mask & STATX_BTIME) ? (long long)e->st.stx_btime.tv_sec : 0LL);
    return 0;
}

static int in_checked_way(const char *id) {
    if (!checked_way || !*id) return 0;
    size_t n = strlen(id);
    for (const char *p = checked_way; *p;) {
        while (*p == ' ') p++;
        const char *end = strchr(p, ' ');
        size_t len = end ? (size_t)(end - p) : strlen(p);
        if (len == n && memcmp(p, id, n) == 0) return 1;
        p += len;
    }
    return 0;
}

static int mine(const Entry *e) { return host_id("uid_map", e->st.stx_uid) == my_host_uid; }

/* The entry is this user's or root's. */
static int trusted_owner(const Entry *e) {
    long host = host_id("uid_map", e->st.stx_uid);
    if (host == my_host_uid || host == 0) return 1;
    return host < 0 && root_unmapped && in_checked_way(e->id);
}

/* Whether an owner not known here (in a namespace that maps only the user's id) is why an
 * entry is not trusted. */
static int owner_unknown(const Entry *e) {
    return root_unmapped && host_id("uid_map", e->st.stx_uid) < 0;
}

static const char *unknown_words(void) {
    if (checked_way && *checked_way)
        return "belongs to a user not known in this user namespace, which maps only your id, so"
               " that root's entries cannot be told from another user's there; the start outside"
               " the namespace did not check it on this way, so it may be another user's";
    return "belongs to a user not known in this user namespace, which maps only your id, so"
           " that root's entries cannot be told from another user's there: it cannot be checked"
           " here. Start it outside the namespace";
}

/* The users but this one and root, a name each, blank-separated, whose own group (in the
 * machine's list of users) is the group HOST: read once, for every group. */
static char **primary_names;
static long *primary_gids;
static size_t primary_count;
static int primary_read;

static void read_primaries(void) {
    if (primary_read) return;
    primary_read = 1;
    setpwent();
    struct passwd *pw;
    while ((pw = getpwent())) {
        if ((long)pw->pw_uid == my_host_uid || pw->pw_uid == 0) continue;
        char **names = realloc(primary_names, (primary_count + 1) * sizeof *names);
        long *gids = realloc(primary_gids, (primary_count + 1) * sizeof *gids);
        if (!names || !gids) die_memory();
        primary_names = names;
        primary_gids = gids;
        primary_names[primary_count] = strdup(pw->pw_name);
        if (!primary_names[primary_count]) die_memory();
        primary_gids[primary_count++] = (long)pw->pw_gid;
    }
    endpwent();
}

/* How a group stands: nothing where it is provably this user's alone (the user's own group,
 * named as the user, no one else listed in it or having it as their own group, or root's
 * own group where no one else is known in it); else who is in it, in words. A group not
 * known here, or one whose members a directory service does not list, counts as others'. */
typedef struct {
    long gid; /* as seen here */
    const char *words; /* NULL: the user's alone */
} GroupStand;
static GroupStand *groups;
static size_t group_count;

static const char *group_words(unsigned long gid) {
    for (size_t i = 0; i < group_count; i++)
        if (groups[i].gid == (long)gid) return groups[i].words;
    long host = host_id("gid_map", gid);
    Text t = {0};
    const char *words = NULL;
    if (host < 0) {
        text_add(&t, "a group not known in this user namespace");
        words = t.s;
    } else {
        struct group *gr = getgrgid((gid_t)host);
        Text others = {0};
        size_t n_others = 0;
        if (gr) {
            for (char **m = gr->gr_mem; *m; m++) {
                if (strcmp(*m, my_name) == 0 || strcmp(*m, "root") == 0) continue;
                text_add(&others, "%s%s", n_others++ ? ", " : "", *m);
            }
        }
        read_primaries();
        for (size_t i = 0; i < primary_count; i++) {
            if (primary_gids[i] != host) continue;
            if (others.s && (strstr(others.s, primary_names[i]))) {
                /* Listed already (a whole name: the list is ", "-separated). */
                int listed = 0;
                for (const char *p = others.s; (p = strstr(p, primary_names[i])); p++) {
                    size_t len = strlen(primary_names[i]);
                    if ((p == others.s || p[-1] == ' ') && (p[len] == 0 || p[len] == ',')) {
                        listed = 1;
                        break;
                    }
                }
                if (listed) continue;
            }
            text_add(&others, "%s%s", n_others++ ? ", " : "", primary_names[i]);
        }
        /* Root's own group is taken for root's where no one else is known in it, as root is. */
        int own = (host == my_host_gid && gr && strcmp(gr->gr_name, my_name) == 0) || host == 0;
        if (n_others) {
            if (gr) text_add(&t, "the group %s (%s)", gr->gr_name, others.s);
            else text_add(&t, "the group of id %ld (%s)", host, others.s);
            words = t.s;
        } else if (!own) {
            if (gr)
                text_add(&t, "the group %s, which may hold others: only your own group, named as"
                             " you, is taken for yours alone", gr->gr_name);
            else
                text_add(&t, "the group of id %ld, not known here", host);
            words = t.s;
        }
    }
    GroupStand *g = realloc(groups, (group_count + 1) * sizeof *g);
    if (!g) die_memory();
    groups = g;
    groups[group_count].gid = (long)gid;
    groups[group_count++].words = words;
    return words;
}

/* ---- Who else may write ---------------------------------------------------------------- */

/* The ACL of KIND (access or default) of the object held on FD: 1 read into the entries, 0
 * where it has none (or its file system keeps none), -1 where it cannot be read (errno). */
typedef struct {
    struct posix_acl_xattr_entry e[512];
    size_t n;
} Acl;

static int read_acl(int fd, const char *kind, Acl *acl) {
    char path[64];
    static char buffer[sizeof(struct posix_acl_xattr_header) + sizeof(Acl)];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    ssize_t n = getxattr(path, kind, buffer, sizeof buffer);
    if (n < 0) {
        if (errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP) return 0;
        return -1;
    }
    struct posix_acl_xattr_header header;
    if ((size_t)n < sizeof header) {
        errno = EINVAL;
        return -1;
    }
    memcpy(&header, buffer, sizeof header);
    size_t body = (size_t)n - sizeof header;
    if (header.a_version != POSIX_ACL_XATTR_VERSION || body % sizeof acl->e[0] != 0) {
        errno = EINVAL;
        return -1;
    }
    acl->n = body / sizeof acl->e[0];
    memcpy(acl->e, buffer + sizeof header, body);
    return acl->n > 0;
}

/* Adds to WHO who but this user and root may write by the ACL (an entry grants write
 * through the ACL's mask, but the one of others), the object's group being GID; each line
 * begins with LEAD. */
static void acl_writers(const Acl *acl, unsigned long gid, const char *lead, Text *who) {
    int mask = -1;
    for (size_t i = 0; i < acl->n; i++)
        if (acl->e[i].e_tag == ACL_MASK) mask = acl->e[i].e_perm;
    /* (No mask where the ACL has no named entries: the group's own entry then stands.) */
#define THROUGH_MASK(perm) (((perm) & ACL_WRITE) && (mask < 0 || (mask & ACL_WRITE)))
    for (size_t i = 0; i < acl->n; i++) {
        const struct posix_acl_xattr_entry *e = &acl->e[i];
        const char *words = NULL;
        switch (e->e_tag) {
        case ACL_USER: {
            if (!THROUGH_MASK(e->e_perm)) break;
            long host = host_id("uid_map", e->e_id);
            if (host == my_host_uid || host == 0) break;
            text_add(who, "%s%s%s, through the ACL", who->len ? "; " : "", lead, user_name(host));
            break;
        }
        case ACL_GROUP:
            if (THROUGH_MASK(e->e_perm) && (words = group_words(e->e_id)))
                text_add(who, "%s%s%s, through the ACL", who->len ? "; " : "", lead, words);
            break;
        case ACL_GROUP_OBJ:
            if (THROUGH_MASK(e->e_perm) && (words = group_words(gid)))
                text_add(who, "%s%s%s", who->len ? "; " : "", lead, words);
            break;
        case ACL_OTHER:
            if (e->e_perm & ACL_WRITE) text_add(who, "%s%severyone", who->len ? "; " : "", lead);
            break;
        }
    }
#undef THROUGH_MASK
}

/* Who but this user and root may write in the object held on FD (E), by its mode or its
 * ACL, and, for a folder with DEFAULTS, in what is made in it (its default ACL): in words,
 * "; " between; empty where no one may. 1 where an ACL was the reason, 0 where not, -1
 * where an ACL cannot be read (errno). */
static int writers(int fd, const Entry *e, int defaults, Text *who) {
    Acl acl;
    int acl_found = 0, got = read_acl(fd, ACCESS_ACL, &acl);
    if (got < 0) return -1;
    if (got > 0) {
        size_t before = who->len;
        acl_writers(&acl, e->st.stx_gid, "", who);
        acl_found = who->len > before;
    } else {
        const char *words;
        if ((e->st.stx_mode & S_IWGRP) && (words = group_words(e->st.stx_gid)))
            text_add(who, "%s%s", who->len ? "; " : "", words);
        if (e->st.stx_mode & S_IWOTH) text_add(who, "%severyone", who->len ? "; " : "");
    }
    if (defaults && S_ISDIR(e->st.stx_mode)) {
        got = read_acl(fd, DEFAULT_ACL, &acl);
        if (got < 0) return -1;
        if (got > 0) {
            size_t before = who->len;
            acl_writers(&acl, e->st.stx_gid, "what is made in it: ", who);
            acl_found |= who->len > before;
        }
    }
    return acl_found;
}

/* ---- The way --------------------------------------------------------------------------- */

typedef struct {
    int fd;     /* O_PATH, close-on-exec */
    char *path; /* "" for / */
} Step;

static Step stack[MAX_DEPTH];
static int depth; /* stack[depth - 1] is the folder the walk stands in */
static Text checked; /* the ids of root's folders and links checked */
static char **seen;
static size_t seen_count;

static void note_checked(const Entry *e) {
    if (!mine(e)) text_add(&checked, "%s%s", checked.len ? " " : "", e->id);
}

static int was_seen(const char *id) {
    for (size_t i = 0; i < seen_count; i++)
        if (strcmp(seen[i], id) == 0) return 1;
    char **s = realloc(seen, (seen_count + 1) * sizeof *s);
    if (!s) die_memory();
    seen = s;
    if (!(seen[seen_count++] = strdup(id))) die_memory();
    return 0;
}

static int on_procfs(int fd) {
    struct statfs fs;
    return fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

static const char *shown(const char *path) { return *path ? path : "/"; }

/* The advice for a folder on the way that another user can change. */
static const char *way_advice(const Entry *e, const char *path) {
    Text t = {0};
    text_add(&t, "Name a folder in WINEPREFIX whose way only you and root can write (a folder in"
                 " your home will do)");
    if (mine(e))
        text_add(&t, ", or, where no one else should write in %s, close it with chmod go-w -- %s",
                 path, quoted(path));
    return t.s;
}

static void refuse_way(const char *fmt, ...) {
    va_list ap;
    fprintf(stderr, "wine-env: WINEPREFIX names %s, and ", given);
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputc('\n', stderr);
    exit(125);
}

/* A folder on the way, which holds the next step. (The kernel's own folders of /proc hold
 * nothing anyone can put there.) */
static void check_way_folder(const Step *s) {
    Entry e;
    const char *path = shown(s->path);
    if (look(s->fd, &e) != 0)
        refuse_way("the folder %s, on the way to it, cannot be looked at (%s). Nothing was made", path,
                   strerror(errno));
    if (was_seen(e.id) || on_procfs(s->fd)) return;
    if (!S_ISDIR(e.st.stx_mode)) refuse_way("%s, on the way to it, is not a folder. Nothing was made", path);
    if (!trusted_owner(&e)) {
        if (owner_unknown(&e))
            refuse_way("the folder %s, on the way to it, %s. Nothing was made", path, unknown_words());
        refuse_way("the folder %s, on the way to it, belongs to %s: they could put a folder or a link"
                   " of theirs at the prefix's name, or move it aside while it is used. %s. Nothing was"
                   " made", path, owner_words(e.st.stx_uid), way_advice(&e, path));
    }
    Text who = {0};
    if (writers(s->fd, &e, 0, &who) < 0)
        refuse_way("the folder %s, on the way to it, has an ACL that cannot be read (%s): who else may"
                   " write in it cannot be known. Nothing was made", path, strerror(errno));
    /* Where the folder is sticky, only the owner of an entry may rename or remove it: the
     * next step is checked to be this user's or root's. */
    if (who.len && !(e.st.stx_mode & S_ISVTX))
        refuse_way("the folder %s, on the way to it, can be written by others (%s; it belongs to %s):"
                   " they could put a folder or a link of theirs at the prefix's name, or move it aside"
                   " while it is used. %s. Nothing was made", path, text_str(&who),
                   owner_words(e.st.stx_uid), way_advice(&e, path));
    note_checked(&e);
}

static void push(int fd, const char *path) {
    if (depth >= MAX_DEPTH)
        refuse_way("its way is deeper than %d folders. Nothing was made", MAX_DEPTH);
    stack[depth].fd = fd;
    if (!(stack[depth].path = strdup(path))) die_memory();
    depth++;
}

static void pop(void) {
    if (depth <= 1) return;
    depth--;
    close(stack[depth].fd);
    free(stack[depth].path);
}

static void to_root(void) {
    while (depth > 1) pop();
}

/* ---- What the prefix holds --------------------------------------------------------------- */

/* The entries that someone but this user and root may write (or in which what is made gets
 * an ACL that lets them), or that belong to someone else: a line each, in the order found,
 * those whose ACL is the reason first. */
typedef struct {
    char *line;
    int by_acl, others_own, roots;
} Open;
static Open *opens;
static size_t open_count;
static const char *prefix_path;
static int prefix_fd = -1; /* the prefix's folder, open for reading */
static int parent_fd = -1; /* the folder that holds it (O_PATH) */

static void note_open(const char *path, const char *who, int by_acl, int others_own, int roots) {
    Open *o = realloc(opens, (open_count + 1) * sizeof *o);
    if (!o) die_memory();
    opens = o;
    Text t = {0};
    text_add(&t, "%s (%s)", path, who);
    opens[open_count++] = (Open){t.s, by_acl, others_own, roots};
}

static int by_name(const void *a, const void *b) {
    return strcmp(*(char *const *)a, *(char *const *)b);
}

/* The names in the folder held on FD (a descriptor it may read), sorted; NULL where it
 * cannot be read (errno). */
static char **folder_names(int fd, size_t *count) {
    int copy = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return NULL;
    DIR *d = fdopendir(copy);
    if (!d) {
        int keep = errno;
        close(copy);
        errno = keep;
        return NULL;
    }
    char **names = NULL;
    size_t n = 0;
    struct dirent *de;
    errno = 0;
    while ((de = readdir(d))) {
        if (strcmp(de->d_name, ".") == 0 || strcmp(de->d_name, "..") == 0) continue;
        char **more = realloc(names, (n + 1) * sizeof *names);
        if (!more) die_memory();
        names = more;
        if (!(names[n++] = strdup(de->d_name))) die_memory();
        errno = 0;
    }
    int keep = errno;
    closedir(d);
    if (keep) {
        errno = keep;
        return NULL;
    }
    if (n) qsort(names, n, sizeof *names, by_name);
    *count = n;
    return names ? names : calloc(1, sizeof *names);
}

static void refuse_unreadable(const char *path, int error) {
    refuse("the Wine prefix %s holds %s, which cannot be read (%s): what it holds cannot all be"
           " checked, and nothing was made there. Make it readable for you, or name another folder in"
           " WINEPREFIX", prefix_path, path, strerror(error));
}

/* Judges the entry NAME of the folder held on DIRFD (its path PATH), and what it holds. */
static void scan(int dirfd, const char *path) {
    size_t n = 0;
    char **names = folder_names(dirfd, &n);
    if (!names) refuse_unreadable(path, errno);
    for (size_t i = 0; i < n; i++) {
        Text entry_path = {0};
        text_add(&entry_path, "%s/%s", path, names[i]);
        int fd = openat(dirfd, names[i], O_PATH | O_NOFOLLOW | O_CLOEXEC);
        /* (Another command of the user's may remove a file of its own meanwhile.) */
        if (fd < 0 && errno == ENOENT) continue;
        Entry e;
        if (fd < 0 || look(fd, &e) != 0) refuse_unreadable(entry_path.s, errno);
        long owner = host_id("uid_map", e.st.stx_uid);
        if (owner != my_host_uid && owner != 0) {
            Text who = {0};
            text_add(&who, "it belongs to %s", user_name(owner));
            note_open(entry_path.s, who.s, 0, 1, 0);
        } else if (!S_ISLNK(e.st.stx_mode)) {
            /* (A link's mode means nothing.) */
            Text who = {0};
            int by_acl = writers(fd, &e, 1, &who);
            if (by_acl < 0)
                refuse("the Wine prefix %s holds %s, whose ACL cannot be read (%s): who else may write"
                       " in it cannot be known, and nothing was made there", prefix_path, entry_path.s,
                       strerror(errno));
            if (who.len) note_open(entry_path.s, who.s, by_acl, 0, owner == 0 && my_host_uid != 0);
        }
        if (S_ISDIR(e.st.stx_mode)) {
            int sub = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub < 0) refuse_unreadable(entry_path.s, errno);
            scan(sub, entry_path.s);
            close(sub);
        }
        close(fd);
        free(entry_path.s);
        free(names[i]);
    }
    free(names);
}

/* A name beside PATH in the folder held on DIRFD that nothing holds yet: NAME.WORD, else
 * NAME.WORD-2, -3, ... */
static const char *free_name_in(int dirfd, const char *name, const char *word) {
    Text t = {0};
    text_add(&t, "%s.%s", name, word);
    struct stat st;
    for (int n = 2; fstatat(dirfd, t.s, &st, AT_SYMLINK_NOFOLLOW) == 0; n++) {
        t.len = 0;
        text_add(&t, "%s.%s-%d", name, word, n);
    }
    return t.s;
}

static const char *base_name(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

/* The advice to move the prefix aside, whole, to a free name beside it. */
static const char *move_aside_advice(const char *word) {
    Text aside = {0}, t = {0};
    const char *name = base_name(prefix_path);
    size_t parent_len = (size_t)(name - prefix_path);
    text_add(&aside, "%.*s%s", (int)parent_len, prefix_path, free_name_in(parent_fd, name, word));
    text_add(&t, "Nothing in it was changed. Move it aside, whole, with\n  mv -T -- %s %s\nand start"
                 " again: what the folder holds then stays in %s.", quoted(prefix_path),
             quoted(aside.s), aside.s);
    return t.s;
}

/* Every entry of the scripts' folder that a start may read, write, run or remove: the
 * folder, what it holds, and what its folder of users holds, each a real folder or file of
 * the user's own. (Who else may write in them is asked with all the prefix holds.) */
static void check_entry_of_state(int dirfd, const char *name, const char *path, int *is_dir) {
    int fd = openat(dirfd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    *is_dir = 0;
    if (fd < 0 && errno == ENOENT) return;
    Entry e;
    if (fd < 0 || look(fd, &e) != 0) refuse_unreadable(path, errno);
    Text why = {0};
    if (S_ISLNK(e.st.stx_mode))
        text_add(&why, "is a symbolic link (of %s's)", owner_words(e.st.stx_uid));
    else if (!S_ISDIR(e.st.stx_mode) && !S_ISREG(e.st.stx_mode))
        text_add(&why, "is neither a folder nor a file");
    else if (!mine(&e))
        text_add(&why, "belongs to %s", owner_words(e.st.stx_uid));
    if (why.len) {
        Text state = {0}, aside = {0};
        text_add(&state, "%s/.fig-scripts", prefix_path);
        text_add(&aside, "%s/%s", prefix_path, free_name_in(prefix_fd, ".fig-scripts", "aside"));
        refuse("%s, of the Wine prefix %s, %s: these scripts keep their own files there only where you"
               " alone can write, and nothing was read, run or changed in it. Move what is there aside"
               " (mv -T -- %s %s), and the next start makes what it needs anew.", path, prefix_path,
               why.s, quoted(state.s), quoted(aside.s));
    }
    *is_dir = S_ISDIR(e.st.stx_mode);
    close(fd);
}

/* The scripts' folder NAME in the folder held on DIRFD (its path PATH) and what it holds,
 * and, where USERS, what its folder of users holds. */
static void check_state_folder(int dirfd, const char *name, const char *path, int users) {
    int is_dir;
    check_entry_of_state(dirfd, name, path, &is_dir);
    if (!is_dir) return;
    int fd = openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    size_t n = 0;
    char **names = fd < 0 ? NULL : folder_names(fd, &n);
    if (!names) refuse_unreadable(path, errno);
    for (size_t i = 0; i < n; i++) {
        Text entry = {0};
        text_add(&entry, "%s/%s", path, names[i]);
        if (users && strcmp(names[i], "users") == 0) check_state_folder(fd, names[i], entry.s, 0);
        else check_entry_of_state(fd, names[i], entry.s, &is_dir);
    }
    close(fd);
}

static void check_state(void) {
    Text path = {0};
    text_add(&path, "%s/.fig-scripts", prefix_path);
    check_state_folder(prefix_fd, ".fig-scripts", path.s, 1);
}

/* The prefix holds entries that others may write: refused, with what makes it work. */
static void refuse_open(void) {
    /* Those whose ACL is the reason first. */
    Text list = {0};
    size_t shown_count = 0;
    int acl_found = 0, others_own = 0, roots = 0;
    for (int pass = 0; pass < 2; pass++) {
        for (size_t i = 0; i < open_count; i++) {
            if (opens[i].by_acl != (pass == 0)) continue;
            if (shown_count < 3) text_add(&list, "%s%s", shown_count ? "; " : "", opens[i].line);
            shown_count++;
        }
    }
    for (size_t i = 0; i < open_count; i++) {
        acl_found |= opens[i].by_acl;
        others_own |= opens[i].others_own;
        roots |= opens[i].roots;
    }
    if (open_count > 3) text_add(&list, "; and %zu more", open_count - 3);
    if (others_own)
        refuse("others can write in the Wine prefix %s: %s. A program of theirs put there would run with"
               " your rights, and what is another user's you cannot take back. %s A new prefix is then"
               " made at %s.", prefix_path, list.s, move_aside_advice("others"), prefix_path);
    if (roots)
        refuse("others can write in the Wine prefix %s: %s. A program of theirs put there would run with"
               " your rights, and what is root's in it you cannot change. %s A new prefix is then made"
               " at %s.", prefix_path, list.s, move_aside_advice("others"), prefix_path);
    Text how = {0};
    if (acl_found) text_add(&how, "setfacl -R -b -- %s && ", quoted(prefix_path));
    text_add(&how, "chmod -R go-w -- %s", quoted(prefix_path));
    refuse("others can write in the Wine prefix %s: %s. A program of theirs put there would run with"
           " your rights, and these scripts keep their own files in it only where you alone can write."
           " Nothing in it was changed. To make all it holds yours alone (%swrite taken from group and"
           " others), run\n  %s\nand start again.", prefix_path, list.s,
           acl_found ? "its ACLs removed, and " : "", how.s);
}

/* ---- Making the prefix's folder ---------------------------------------------------------- */

/* The folder that is to hold the prefix PATH (the top of the stack) cannot be written. */
static void refuse_unwritable(const char *path) {
    const Step *parent = &stack[depth - 1];
    Entry e;
    const char *owner = look(parent->fd, &e) == 0 ? owner_words(e.st.stx_uid) : "someone else";
    refuse("could not make the folder of the Wine prefix %s: you (%s) cannot write in %s (it belongs to"
           " %s), so Wine could not make it either. Nothing was made. Name a folder of yours in"
           " WINEPREFIX (one made for you there will do).", path, my_name, shown(parent->path), owner);
}

/* Whether the folder that is to hold the prefix PATH (the top of the stack) may be written:
 * refused where not. */
static void check_parent_writable(const char *path) {
    char held[64];
    snprintf(held, sizeof held, "/proc/self/fd/%d", stack[depth - 1].fd);
    if (access(held, W_OK | X_OK) != 0) refuse_unwritable(path);
}

/* Makes the folder NAME in the folder held at the top of the stack, the user's alone from the
 * moment it exists; opens it on prefix_fd. Answers 0, or EEXIST where a name appeared there
 * since it was looked at (the caller looks again). */
static int make_prefix_folder(const char *name, const char *path) {
    const Step *parent = &stack[depth - 1];
    hold_point("before", "mkdir -- %s", path);
    /* Mode 700: a default ACL of the folder that holds it gives its named entries no more
     * than the mode's group bits, and others no more than its other bits. */
    if (mkdirat(parent->fd, name, 0700) != 0) {
        if (errno == EEXIST) return EEXIST;
        if (errno == EACCES || errno == EPERM) refuse_unwritable(path);
        refuse("could not make the folder of the Wine prefix %s (%s): nothing was made", path,
               strerror(errno));
    }
    hold_point("after", "mkdir -- %s", path);
    int fd = openat(parent->fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    Entry e;
    size_t count = 1;
    char **names = NULL;
    if (fd < 0 || look(fd, &e) != 0 || !mine(&e) || !(names = folder_names(fd, &count)) || count != 0) {
        if (fd >= 0) close(fd);
        refuse("the folder of the Wine prefix %s was replaced while it was checked: nothing was made."
               " Start again.", path);
    }
    free(names);
    /* Its ACLs (a default ACL of the folder that holds it gives it its own, and one for what
     * is made in it) and its setgid bit (a group's folder gives it that group for what is
     * made in it) go; then it takes the mode the scripts give what Wine makes. */
    mode_t mask = umask(0);
    umask(mask);
    const char *failed = NULL;
    int error = 0;
    if ((fremovexattr(fd, DEFAULT_ACL) != 0 && errno != ENODATA && errno != ENOTSUP &&
         errno != EOPNOTSUPP) ||
        (fremovexattr(fd, ACCESS_ACL) != 0 && errno != ENODATA && errno != ENOTSUP &&
         errno != EOPNOTSUPP) ||
        fchmod(fd, 0777 & ~(mask | 022)) != 0) {
        failed = "yours alone";
        error = errno;
    } else if (mkdirat(fd, ".fig-scripts", 0700) != 0) {
        failed = "scripts' folder";
        error = errno;
    } else {
        int state = openat(fd, ".fig-scripts", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int made = -1;
        if (state < 0 || mkdirat(state, "users", 0700) != 0 ||
            (made = openat(state, "folder-made", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           0600)) < 0) {
            failed = "scripts' folder";
            error = errno;
            if (state >= 0) {
                unlinkat(state, "users", AT_REMOVEDIR);
                unlinkat(fd, ".fig-scripts", AT_REMOVEDIR);
            }
        }
        if (made >= 0) close(made);
        if (state >= 0) close(state);
    }
    if (failed) {
        close(fd);
        unlinkat(parent->fd, name, AT_REMOVEDIR);
        if (strcmp(failed, "yours alone") == 0)
            refuse("could not make the folder of the Wine prefix %s yours alone (%s): nothing was made",
                   path, strerror(error));
        refuse("could not make the scripts' folder in the Wine prefix %s (%s): nothing was made", path,
               strerror(error));
    }
    prefix_fd = fd;
    return 0;
}

/* ---- The walk ------------------------------------------------------------------------- */

/* Whether what is left of the path (from AT) names no further step. */
static int no_more_steps(const char *rest) {
    for (const char *p = rest; *p;) {
        while (*p == '/') p++;
        const char *end = strchr(p, '/');
        size_t len = end ? (size_t)(end - p) : strlen(p);
        if (len && !(len == 1 && *p == '.')) return 0;
        p += len;
    }
    return 1;
}

/* The prefix, checked and held: hands it on to the command. Where it was made now, and the
 * command cannot be run, what was made goes. */
static void hand_on(char **command, int made, const char *name) {
    Entry held;
    if (look(prefix_fd, &held) != 0)
        refuse("could not look at the Wine prefix %s (%s): nothing was made", prefix_path, strerror(errno));
    text_add(&checked, "%s%s", checked.len ? " " : "", held.id);
    int fd = fcntl(prefix_fd, F_DUPFD, HELD_FD_FLOOR);
    if (fd < 0)
        refuse("could not hold the folder of the Wine prefix %s open (%s): nothing was made", prefix_path,
               strerror(errno));
    char value[160];
    snprintf(value, sizeof value, "%d %llu:%llu", fd,
             (unsigned long long)makedev(held.st.stx_dev_major, held.st.stx_dev_minor),
             (unsigned long long)held.st.stx_ino);
    if (setenv("FIG_PREFIX_HELD", value, 1) != 0 || setenv("FIG_PREFIX_PATH", prefix_path, 1) != 0 ||
        setenv("FIG_CHECKED_WAY", text_str(&checked), 1) != 0 ||
        (made ? setenv("FIG_PREFIX_MADE", "1", 1) : unsetenv("FIG_PREFIX_MADE")) != 0)
        die_memory();
    execvp(command[0], command);
    int error = errno;
    if (made) {
        /* Nothing but the scripts' folder is in it yet. */
        int state = openat(prefix_fd, ".fig-scripts", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (state >= 0) {
            unlinkat(state, "folder-made", 0);
            unlinkat(state, "users", AT_REMOVEDIR);
            close(state);
        }
        unlinkat(prefix_fd, ".fig-scripts", AT_REMOVEDIR);
        unlinkat(parent_fd, name, AT_REMOVEDIR);
    }
    refuse("could not run %s (%s): nothing was started", command[0], strerror(error));
}

/* An existing prefix: the user's own folder, what it holds checked. */
static void check_held_prefix(const Step *prefix) {
    Entry e;
    prefix_path = prefix->path;
    if (look(prefix->fd, &e) != 0)
        refuse("could not look at the Wine prefix %s (%s): nothing was made", prefix_path, strerror(errno));
    /* Wine takes no prefix in a folder of another user's ("is not owned by you"). */
    if (!mine(&e))
        refuse("could not use the Wine prefix %s: the folder belongs to %s, not to you (%s), and Wine"
               " takes a prefix only in a folder of its user's own. Nothing was made there", prefix_path,
               owner_words(e.st.stx_uid), my_name);
    prefix_fd = openat(prefix->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (prefix_fd < 0)
        refuse("could not open the folder of the Wine prefix %s (%s): nothing was made", prefix_path,
               strerror(errno));
    /* The scripts' own entries first, then who may write in all the prefix holds (the
     * scripts' entries too), so that what is said to do, done, leads to a start: but in a
     * user namespace where root's entries cannot be told from another user's, not where a
     * start outside checked it. */
    check_state();
    if (root_unmapped && in_checked_way(e.id)) return;
    Text who = {0};
    int by_acl = writers(prefix_fd, &e, 1, &who);
    if (by_acl < 0)
        refuse("the Wine prefix %s has an ACL that cannot be read (%s): who else may write in it cannot"
               " be known, and nothing was made there", prefix_path, strerror(errno));
    if (who.len) note_open(prefix_path, who.s, by_acl, 0, 0);
    scan(prefix_fd, prefix_path);
    if (open_count) refuse_open();
}

int main(int argc, char **argv) {
    int check_only = argc == 3 && strcmp(argv[1], "--check") == 0;
    if (check_only) {
        argv++;
        argc--;
    } else if (argc < 4 || strcmp(argv[2], "--") != 0) {
        argc = 0;
    }
    if (argc < 2 || argv[1][0] != '/') {
        fputs("usage: prefix-way /PATH -- COMMAND [ARG...] | prefix-way --check /PATH\n", stderr);
        return 2;
    }
    given = argv[1];
    /* The descriptor this program was run from, where the script gives it. */
    const char *self = getenv("FIG_WAY_FD");
    if (self && *self) {
        close(atoi(self));
        unsetenv("FIG_WAY_FD");
    }
    checked_way = getenv("FIG_CHECKED_WAY");
    my_uid = getuid();
    my_host_uid = host_id("uid_map", my_uid);
    root_unmapped = root_is_unmapped();
    struct passwd *me = my_host_uid >= 0 ? getpwuid((uid_t)my_host_uid) : NULL;
    if (me) {
        if (!(my_name = strdup(me->pw_name))) die_memory();
        my_host_gid = (long)me->pw_gid;
    } else {
        Text t = {0};
        text_add(&t, "the user of id %ld", my_host_uid);
        my_name = t.s;
    }

    /* What is left to walk, from /, and the walk's place in it. */
    Text rest = {0};
    text_add(&rest, "%s", given);
    size_t at = 0;
    int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) refuse("could not open / (%s): nothing was made", strerror(errno));
    push(root, "");
    int links = 0, appeared = 0;
    const char *last_link = NULL;
    while (at < rest.len) {
        size_t end = at;
        while (end < rest.len && rest.s[end] != '/') end++;
        char *part = strndup(rest.s + at, end - at);
        if (!part) die_memory();
        at = end < rest.len ? end + 1 : end;
        if (!*part || strcmp(part, ".") == 0) continue;
        if (strcmp(part, "..") == 0) {
            pop();
            continue;
        }
        Step *here = &stack[depth - 1];
        check_way_folder(here);
        Text entry = {0};
        text_add(&entry, "%s/%s", here->path, part);
        int fd = openat(here->fd, part, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        int more = !no_more_steps(rest.s + at);
        if (fd < 0) {
            if (errno != ENOENT)
                refuse_way("%s, on the way to it, cannot be looked at (%s). Nothing was made", entry.s,
                           strerror(errno));
            if (more) {
                /* The prefix's path as it would be, the rest taken by its words. */
                Text through = {0}, whole = {0};
                text_add(&whole, "%s", entry.s);
                for (const char *p = rest.s + at; *p;) {
                    while (*p == '/') p++;
                    const char *stop = strchr(p, '/');
                    size_t len = stop ? (size_t)(stop - p) : strlen(p);
                    if (len == 2 && p[0] == '.' && p[1] == '.') {
                        char *slash = strrchr(whole.s, '/');
                        whole.len = slash ? (size_t)(slash - whole.s) : 0;
                        whole.s[whole.len] = 0;
                    } else if (len && !(len == 1 && *p == '.')) {
                        text_add(&whole, "/%.*s", (int)len, p);
                    }
                    p += len;
                }
                char *slash = strrchr(whole.s, '/');
                if (last_link) text_add(&through, ", on the way the symbolic link %s leads", last_link);
                refuse("the folder that holds the Wine prefix %s, %.*s/, is not there: there is nothing at"
                       " %s%s. Nothing was made. Name in WINEPREFIX a folder whose way is there, or make"
                       " that way first", whole.s, slash ? (int)(slash - whole.s) : 0, whole.s, entry.s,
                       text_str(&through));
            }
            /* The prefix's folder is to be made here. */
            parent_fd = here->fd;
            prefix_path = entry.s;
            if (check_only) {
                check_parent_writable(entry.s);
                puts(text_str(&checked));
                return 0;
            }
            if (make_prefix_folder(part, entry.s) == 0) hand_on(argv + 3, 1, part);
            /* A name appeared there since it was looked at: that is looked at. */
            if (++appeared > 8)
                refuse("the name of the Wine prefix %s kept changing while it was checked: nothing was"
                       " made. Start again.", entry.s);
            rest.len = 0;
            text_add(&rest, "%s", part);
            at = 0;
            continue;
        }
        hold_point("after", "way %s", entry.s);
        Entry e;
        if (look(fd, &e) != 0)
            refuse_way("%s, on the way to it, cannot be looked at (%s). Nothing was made", entry.s,
                       strerror(errno));
        if (S_ISLNK(e.st.stx_mode)) {
            if (++links > MAX_LINKS)
                refuse_way("it leads round a loop of symbolic links (%s). Nothing was made", entry.s);
            char target[4096];
            if (on_procfs(here->fd)) {
                /* A process's descriptor (/proc/self/fd/N): the object it holds, not a name. */
                int object = openat(here->fd, part, O_PATH | O_CLOEXEC);
                ssize_t n = object < 0 ? -1 : readlinkat(fd, "", target, sizeof target - 1);
                if (n < 0)
                    refuse_way("%s, on the way to it, cannot be followed (%s). Nothing was made", entry.s,
                               strerror(errno));
                target[n] = 0;
                close(fd);
                to_root();
                push(object, target[0] == '/' ? target : entry.s);
                continue;
            }
            if (!trusted_owner(&e)) {
                if (owner_unknown(&e))
                    refuse_way("the symbolic link %s on the way %s. Nothing was made", entry.s,
                               unknown_words());
                refuse_way("the symbolic link %s on the way belongs to %s, and another user's link is not"
                           " followed (it could lead anywhere). Nothing was made", entry.s,
                           owner_words(e.st.stx_uid));
            }
            note_checked(&e);
            ssize_t n = readlinkat(fd, "", target, sizeof target - 1);
            if (n < 0)
                refuse_way("the symbolic link %s on the way cannot be read (%s). Nothing was made", entry.s,
                           strerror(errno));
            target[n] = 0;
            close(fd);
            last_link = entry.s;
            if (target[0] == '/') to_root();
            Text next = {0};
            text_add(&next, "%s/%s", target, rest.s + at);
            rest = next;
            at = 0;
            continue;
        }
        if (!S_ISDIR(e.st.stx_mode)) {
            if (more) refuse_way("%s, on the way to it, is not a folder. Nothing was made", entry.s);
            const char *kind = S_ISFIFO(e.st.stx_mode)   ? " (a named pipe)"
                               : S_ISSOCK(e.st.stx_mode) ? " (a socket)"
                               : S_ISREG(e.st.stx_mode)  ? " (a file)"
                                                         : " (a device)";
            refuse("WINEPREFIX names %s, which is not a folder%s: nothing was made", entry.s, kind);
        }
        push(fd, entry.s);
    }
    if (depth <= 1)
        refuse("WINEPREFIX names /, the root of the file system: a Wine prefix needs a folder of its own,"
               " where Wine keeps drive_c, its registry and more. Nothing was made");
    parent_fd = stack[depth - 2].fd;
    check_held_prefix(&stack[depth - 1]);
    if (check_only) {
        Entry e;
        if (look(prefix_fd, &e) != 0)
            refuse("could not look at the Wine prefix %s (%s): nothing was made", prefix_path, strerror(errno));
        text_add(&checked, "%s%s", checked.len ? " " : "", e.id);
        puts(text_str(&checked));
        return 0;
    }
    hand_on(argv + 3, 0, NULL);
}
