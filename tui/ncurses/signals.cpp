#include "tui/ncurses/signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tui/platform_terminal.h"

namespace tui {
namespace {

// Signals whose default action ends the program and that come from outside (or from the
// terminal): noted, acted on at the next wait for input.
constexpr int kSentSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGALRM,
    SIGUSR1,   SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ,
#if defined(SIGPOLL)
    SIGPOLL,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
};

// Signals of a program that cannot go on: the terminal is given back in the handler.
constexpr int kFaultSignals[] = {SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGBUS, SIGTRAP, SIGSYS};

// Room for the fault handler when the fault is a stack overflow.
constexpr size_t kAltStackSize = 64 * 1024;

struct Installed {
    int signal_number;
    struct sigaction previous;
};

// What the handlers read. Set before they are installed (the reset bytes: before their length
// is), left alone while they are.
int g_pipe[2] = {-1, -1};
int g_mode_fd = -1;
struct termios g_modes {};
volatile sig_atomic_t g_have_modes = 0;
char g_reset[256];
volatile sig_atomic_t g_reset_length = 0;
// An ending signal that was noted and not yet acted on (0: none).
volatile sig_atomic_t g_pending = 0;
// The terminal was given back by a handler: once is enough.
volatile sig_atomic_t g_restored = 0;

std::vector<Installed> g_installed;
bool g_have_alt_stack = false;
stack_t g_previous_stack{};
alignas(16) char g_alt_stack[kAltStackSize];

// Async-signal-safe: write(2) only.
void NoteInPipe(int signal_number) {
    const auto byte = static_cast<unsigned char>(signal_number);
    if (g_pipe[1] >= 0) {
        const ssize_t ignored = write(g_pipe[1], &byte, 1);
        (void)ignored;
    }
}

// Async-signal-safe: write(2) and tcsetattr(3) only.
void RestoreTerminalNow() {
    if (g_restored != 0) return;
    g_restored = 1;
    const auto length = static_cast<size_t>(g_reset_length);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = write(STDOUT_FILENO, g_reset + done, length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (g_have_modes != 0) tcsetattr(g_mode_fd, TCSANOW, &g_modes);
}

// Async-signal-safe: sigaction(2), sigprocmask(2), raise(3).
void RaiseWithDefaultAction(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal_number);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal_number);
}

void OnSent(int signal_number) {
    const int saved = errno;
    if (g_pending != 0) {
        // The first one was not acted on: the program is not coming back to its input.
        RestoreTerminalNow();
        RaiseWithDefaultAction(signal_number);
    }
    g_pending = signal_number;
    NoteInPipe(signal_number);
    errno = saved;
}

void OnFault(int signal_number) {
    const int saved = errno;
    RestoreTerminalNow();
    RaiseWithDefaultAction(signal_number);
    errno = saved;
}

void OnResize(int signal_number) {
    const int saved = errno;
    NoteInPipe(signal_number);
    errno = saved;
}

// Installs `handler` for `signal_number`, remembering what was there. A signal the program was
// started with ignored (nohup, a background job) stays ignored unless `even_if_ignored`.
void Install(int signal_number, void (*handler)(int), int flags, bool even_if_ignored = false) {
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) != 0) return;
    const bool ignored = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
    if (ignored && !even_if_ignored) return;
    struct sigaction action {};
    action.sa_handler = handler;
    // Nothing else interrupts a handler; no SA_RESTART, so a waiting poll wakes up.
    sigfillset(&action.sa_mask);
    action.sa_flags = flags;
    if (sigaction(signal_number, &action, nullptr) == 0) {
        g_installed.push_back({signal_number, previous});
    }
}

}  // namespace

bool InstallSignalHandlers(int mode_fd) {
    if (g_pipe[0] >= 0) return true;
    if (pipe(g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    for (int fd : g_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g_mode_fd = mode_fd;
    g_have_modes = tcgetattr(mode_fd, &g_modes) == 0 ? 1 : 0;
    g_reset_length = 0;
    g_pending = 0;
    g_restored = 0;

    stack_t stack{};
    stack.ss_sp = g_alt_stack;
    stack.ss_size = sizeof g_alt_stack;
    g_have_alt_stack = sigaltstack(&stack, &g_previous_stack) == 0;

    for (int signal_number : kSentSignals) Install(signal_number, OnSent, 0);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        Install(signal_number, OnSent, 0);
    }
    for (int signal_number : kFaultSignals) {
        Install(signal_number, OnFault, static_cast<int>(SA_RESETHAND | SA_NODEFER | SA_ONSTACK));
    }
    Install(SIGWINCH, OnResize, 0, /*even_if_ignored=*/true);
    Install(SIGTSTP, SIG_IGN, 0, /*even_if_ignored=*/true);
    return true;
}

void SetSignalReset(std::string_view reset) {
    g_reset_length = 0;
    const size_t length = reset.size() < sizeof g_reset ? reset.size() : sizeof g_reset - 1;
    std::memcpy(g_reset, reset.data(), length);
    g_reset_length = static_cast<sig_atomic_t>(length);
}

void RemoveSignalHandlers() {
    for (auto it = g_installed.rbegin(); it != g_installed.rend(); ++it) {
        sigaction(it->signal_number, &it->previous, nullptr);
    }
    g_installed.clear();
    if (g_have_alt_stack) sigaltstack(&g_previous_stack, nullptr);
    g_have_alt_stack = false;
    for (int& fd : g_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    g_pending = 0;
}

int SignalPipe() { return g_pipe[0]; }

bool IsResizeSignal(int signal_number) { return signal_number == SIGWINCH; }

void EndWithSignal(int signal_number) {
    std::fflush(stdout);
    std::fflush(stderr);
    RaiseWithDefaultAction(signal_number);
    // Only a signal whose default action is to go on comes back here; none ends the program.
    _exit(128 + signal_number);
}

}  // namespace tui
