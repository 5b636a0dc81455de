/* Runs a command and prints its peak memory in KiB: the last line is the
 * peak resident size; with --private, lines before it give the peak of the
 * memory the process holds alone (Private_Clean + Private_Dirty of
 * /proc/PID/smaps_rollup, read every 5 ms), which leaves out library pages
 * other processes map too, and the peak of its Private_Dirty part alone
 * (heap, the driver's buffers and machine code: what no other program
 * could ever share).
 *
 *   peak_memory [--private] PROGRAM [ARGS...]
 *
 * A small launcher of its own: the kernel counts what the forked process
 * held before its exec into the peak, so a command started straight from a
 * big interpreter reads as at least the interpreter's size. */
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Private KiB of a running process (and its dirty part), or -1 once it has gone. */
static long private_kib(pid_t pid, long* dirty) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    char line[256];
    long total = 0, kib = 0;
    int seen = 0;
    while (fgets(line, sizeof line, f)) {
        if (sscanf(line, "Private_Clean: %ld kB", &kib) == 1) {
            total += kib;
            ++seen;
        } else if (sscanf(line, "Private_Dirty: %ld kB", &kib) == 1) {
            total += kib;
            *dirty = kib;
            ++seen;
        }
    }
    fclose(f);
    return seen ? total : -1;
}

int main(int argc, char** argv) {
    int first = 1, private_peak = 0;
    if (argc > 1 && strcmp(argv[1], "--private") == 0) {
        private_peak = 1;
        first = 2;
    }
    if (argc <= first) {
        fprintf(stderr, "usage: peak_memory [--private] PROGRAM [ARGS...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        perror("peak_memory: fork");
        return 1;
    }
    if (pid == 0) {
        execvp(argv[first], argv + first);
        perror("peak_memory: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    long peak_private = 0, peak_dirty = 0;
    for (;;) {
        const pid_t done = wait4(pid, &status, private_peak ? WNOHANG : 0, &usage);
        if (done < 0) {
            perror("peak_memory: wait");
            return 1;
        }
        if (done == pid) break;
        /* Read only while the child is still our exec'd program, not a zombie. */
        long dirty = 0;
        const long now = private_kib(pid, &dirty);
        if (now > peak_private) peak_private = now;
        if (dirty > peak_dirty) peak_dirty = dirty;
        const struct timespec pause = {0, 5 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
    if (private_peak) printf("private %ld\ndirty %ld\n", peak_private, peak_dirty);
    printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
