// Starts a program on the X display of $DISPLAY and measures how long it takes
// from exec to the first drawing into one of its top-level windows, and how much
// memory it holds a while later.
//
//   startup-first-paint [--rss-after-ms N] [--keep] PROGRAM [ARG...]
//
// Prints one line, "first_paint_ms=F map_ms=M rss_kib=R anon_kib=A pid=P", and ends the
// program unless --keep is given (then it is left running and its pid printed,
// for the idle measurement). The clock starts just before the fork; the first
// paint is the first Damage event on a mapped child of the root window (the
// display has no window manager, so a program's top-level windows are the
// root's children). Qt's windows have no background of their own, so the
// server draws nothing into them on its own: the first damage is the program's.

#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

static double nowMs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1e6;
}

// Opens /proc/PID/<name> to read; NULL when it cannot be.
static FILE* openProcFile(pid_t pid, const char* name)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, name);
    return fopen(path, "r");
}

// Reads one "Name:   value kB" line of /proc/PID/status; -1 when absent.
static long statusKib(pid_t pid, const char* name)
{
    FILE* file = openProcFile(pid, "status");
    if (file == NULL)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = strlen(name);
    while (fgets(line, sizeof line, file) != NULL) {
        if (strncmp(line, name, length) == 0 && line[length] == ':') {
            value = strtol(line + length + 1, NULL, 10);
            break;
        }
    }
    fclose(file);
    return value;
}

// 1 when the sound server's client library is mapped into the process, 0 when
// not, -1 when its maps cannot be read: a game loads it when its first sound
// is due, so this tells the games that have played one from those that have not.
static int soundLibraryLoaded(pid_t pid)
{
    FILE* file = openProcFile(pid, "maps");
    if (file == NULL)
        return -1;
    char line[4096];
    int loaded = 0;
    while (!loaded && fgets(line, sizeof line, file) != NULL)
        loaded = strstr(line, "/libpulse.so") != NULL;
    fclose(file);
    return loaded;
}

static void fail(const char* message)
{
    fprintf(stderr, "startup-first-paint: %s\n", message);
    exit(2);
}

int main(int argc, char** argv)
{
    long rssAfterMs = 3000;
    int keep = 0;
    int first = 1;
    while (first < argc && strncmp(argv[first], "--", 2) == 0) {
        if (strcmp(argv[first], "--rss-after-ms") == 0 && first + 1 < argc) {
            rssAfterMs = strtol(argv[first + 1], NULL, 10);
            first += 2;
        } else if (strcmp(argv[first], "--keep") == 0) {
            keep = 1;
            first += 1;
        } else {
            fail("usage: startup-first-paint [--rss-after-ms N] [--keep] PROGRAM [ARG...]");
        }
    }
    if (first >= argc)
        fail("no program given");

    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection))
        fail("cannot connect to the X display");
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (damage == NULL || !damage->present)
        fail("the X server has no DAMAGE extension");
    xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(connection,
        xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), NULL);
    free(version);

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(connection);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0)
        fail("cannot fork");
    if (pid == 0) {
        execvp(argv[first], argv + first);
        fprintf(stderr, "startup-first-paint: cannot run %s: %s\n", argv[first], strerror(errno));
        _exit(127);
    }

    double firstPaint = -1;
    double firstMap = -1;
    const int fd = xcb_get_file_descriptor(connection);
    while (firstPaint < 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == NULL) {
            if (xcb_connection_has_error(connection))
                fail("lost the X connection");
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                fail("the program ended before it painted a window");
            if (nowMs() - start > 30000) {
                kill(pid, SIGKILL);
                fail("no window was painted within 30 s");
            }
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            struct timeval wait = { 0, 10000 };
            select(fd + 1, &readable, NULL, NULL, &wait);
            continue;
        }
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_MAP_NOTIFY) {
            const xcb_map_notify_event_t* map = (const xcb_map_notify_event_t*)event;
            if (map->event == screen->root && !map->override_redirect) {
                if (firstMap < 0)
                    firstMap = nowMs() - start;
                // Watch every later drawing into the mapped window.
                const xcb_damage_damage_t id = xcb_generate_id(connection);
                xcb_damage_create(connection, id, map->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(connection);
            }
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            firstPaint = nowMs() - start;
        }
        free(event);
    }

    const double rssAt = start + (double)rssAfterMs;
    for (double now = nowMs(); now < rssAt; now = nowMs()) {
        const double left = rssAt - now;
        struct timespec pause
            = { (time_t)(left / 1000), (long)((left - (double)(long)(left / 1000) * 1000) * 1e6) };
        nanosleep(&pause, NULL);
    }
    const long rss = statusKib(pid, "VmRSS");
    const long anon = statusKib(pid, "RssAnon");
    const int sound = soundLibraryLoaded(pid);
    printf("first_paint_ms=%.1f map_ms=%.1f rss_kib=%ld anon_kib=%ld sound_loaded=%d pid=%d\n", firstPaint,
        firstMap, rss, anon, sound, (int)pid);
    fflush(stdout);
    xcb_disconnect(connection);
    if (!keep) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return 0;
}
