#include "tui/ncurses/ncurses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "screen_check.h"
#include "tui/cp437.h"
#include "tui/ncurses/key_decoder.h"
#include "tui/ncurses/signals.h"

namespace tui {
namespace {

constexpr int kEscapeDelayMs = 30;  // how long an ESC waits for the rest of a sequence
constexpr int kDoubleClickMs = 400;
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// xterm mouse reporting: presses and releases, motion while a button is held, SGR coordinates.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// The terminal in use, for the terminate handler; process-wide by nature (one terminal).
NcursesTerminal* g_active = nullptr;
std::terminate_handler g_previous_terminate = nullptr;

void OnTerminate() {
    if (g_active != nullptr) g_active->Stop();
    if (g_previous_terminate != nullptr) g_previous_terminate();
    std::abort();
}

void WriteRaw(std::string_view bytes) {
    std::fflush(stdout);
    const char* text = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, text, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        text += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace

struct NcursesTerminal::State {
    bool started = false;
    SCREEN* screen = nullptr;
    bool utf8 = true;
    int colours = 0;  // 16, 8 or 0 (monochrome)
    std::string pending;
    bool in_paste = false;  // between the marks of a bracketed paste
    PasteReader paste;
    bool resized = false;
    std::chrono::steady_clock::time_point last_click;
    Point last_click_at;
    bool have_click = false;
};

NcursesTerminal::NcursesTerminal() : state_(std::make_unique<State>()) {}

NcursesTerminal::~NcursesTerminal() { Stop(); }

namespace {

void InitColours(int& mode) {
    mode = 0;
    if (!has_colors()) return;
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 129) {
        mode = 16;
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < 16; ++fg) {
                const auto fore = static_cast<short>(kCursesColour[fg & 7] + ((fg & 8) ? 8 : 0));
                init_pair(static_cast<short>(1 + bg * 16 + fg), fore, kCursesColour[bg]);
            }
        }
    } else if (COLOR_PAIRS >= 64) {
        // Pair 0 is fixed (light grey on black); black on black takes pair 7 instead.
        mode = 8;
        for (int idx = 0; idx < 64; ++idx) {
            if (idx == 7) continue;
            const auto pair = static_cast<short>(idx == 0 ? 7 : idx);
            init_pair(pair, kCursesColour[idx % 8], kCursesColour[idx / 8]);
        }
    }
}

}  // namespace

void NcursesTerminal::Start() {
    State& s = *state_;
    if (s.started) return;
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    s.utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;

    // The terminal is looked at before anything is changed: one it cannot be used on is left
    // as it was.
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        throw TerminalError("cannot use the terminal: TERM is not set");
    }
    if (const auto refusal = ScreenRefusal(term)) throw TerminalError(*refusal);
    // Before ncurses starts: it then leaves the signals to these handlers, and the modes they
    // save are the shell's.
    if (!InstallSignalHandlers(STDIN_FILENO)) {
        throw TerminalError("cannot use the terminal: no pipe for its signals");
    }
    s.screen = newterm(nullptr, stdout, stdin);
    if (s.screen == nullptr) {
        RemoveSignalHandlers();
        throw TerminalError(std::string("cannot use the terminal '") + term + "'");
    }
    set_term(s.screen);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // the bytes are decoded here (DecodeKey)
    typeahead(-1);
    InitColours(s.colours);
    curs_set(0);
    // What a fault writes to give the screen back: colours off, cursor shown, the shell's
    // screen again, no mouse reports, no bracketed paste.
    SetSignalReset(Capability("sgr0") + Capability("cnorm") + Capability("rmcup") + kMouseOff +
                   std::string(kBracketedPasteOff));
    WriteRaw(kMouseOn);
    // A paste then comes marked, as text for the focused field rather than as keys.
    WriteRaw(kBracketedPasteOn);
    clearok(curscr, TRUE);
    s.pending.clear();
    s.in_paste = false;
    s.paste.Finish();
    s.resized = false;
    s.started = true;
    g_active = this;
    g_previous_terminate = std::set_terminate(OnTerminate);
}

void NcursesTerminal::Stop() {
    State& s = *state_;
    if (!s.started) return;
    s.started = false;
    WriteRaw(kMouseOff);
    WriteRaw(kBracketedPasteOff);
    curs_set(1);
    endwin();
    delscreen(s.screen);
    s.screen = nullptr;
    RemoveSignalHandlers();
    std::set_terminate(g_previous_terminate);
    g_previous_terminate = nullptr;
    g_active = nullptr;
}

Point NcursesTerminal::Size() const {
    if (state_->started) {
        int rows = 0;
        int cols = 0;
        getmaxyx(stdscr, rows, cols);
        return {cols, rows};
    }
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        return {ws.ws_col, ws.ws_row};
    }
    return {80, 25};
}

void NcursesTerminal::Show(const ScreenBuffer& screen, Point cursor, bool cursor_visible) {
    State& s = *state_;
    if (!s.started) return;
    int rows = 0;
    int cols = 0;
    getmaxyx(stdscr, rows, cols);
    rows = std::min(rows, screen.Height());
    cols = std::min(cols, screen.Width());
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const Cell& cell = screen.At(x, y);
            const int fg = cell.attr & 0x0F;
            const int bg = (cell.attr >> 4) & 0x07;
            attr_t attrs = A_NORMAL;
            short pair = 0;
            if (s.colours == 16) {
                pair = static_cast<short>(1 + bg * 16 + fg);
            } else if (s.colours == 8) {
                const int idx = bg * 8 + (fg & 7);
                pair = static_cast<short>(idx == 7 ? 0 : idx == 0 ? 7 : idx);
                if (fg & 8) attrs |= A_BOLD;
            } else {
                if (bg != 0) attrs |= A_REVERSE;
                if (fg & 8) attrs |= A_BOLD;
            }
            wchar_t text[2] = {0, 0};
            text[0] = s.utf8 ? static_cast<wchar_t>(Cp437ToUnicode(cell.ch))
                             : static_cast<wchar_t>(Cp437ToAscii(cell.ch));
            cchar_t cc;
            setcchar(&cc, text, attrs, pair, nullptr);
            mvadd_wch(y, x, &cc);  // the bottom-right cell reports ERR but is written
        }
    }
    if (cursor_visible && cursor.x >= 0 && cursor.y >= 0 && cursor.x < cols && cursor.y < rows) {
        move(cursor.y, cursor.x);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
}

// Waits until standard input can be read (true), the timeout passed or the size changed
// (false). A terminating signal restores the terminal and throws SignalReceived.
static bool WaitForInput(NcursesTerminal& terminal, bool& resized, int timeout_ms) {
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalPipe(), POLLIN, 0}};
        const int n = poll(fds, 2, timeout_ms);
        if (n < 0) {
            if (errno == EINTR) continue;
            terminal.Stop();
            throw TerminalError("cannot wait for terminal input");
        }
        if (fds[1].revents & POLLIN) {
            unsigned char sig = 0;
            while (read(SignalPipe(), &sig, 1) == 1) {
                if (IsResizeSignal(sig)) {
                    struct winsize ws {};
                    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 &&
                        ws.ws_row > 0) {
                        resize_term(ws.ws_row, ws.ws_col);
                    }
                    clearok(curscr, TRUE);
                    resized = true;
                } else {
                    terminal.Stop();
                    throw SignalReceived(sig);
                }
            }
            if (resized) return false;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) return true;
        if (n == 0) return false;
    }
}

Event NcursesTerminal::ReadEvent() {
    State& s = *state_;
    if (!s.started) return Event::Command(kCmCancel);
    auto read_input = [&] {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            s.pending.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            Stop();  // the terminal is gone: treat it as a hang-up
            throw SignalReceived(SIGHUP);
        }
    };
    for (;;) {
        if (s.resized) {
            s.resized = false;
            return Event::Resize();
        }
        if (s.in_paste) {
            // A paste waits for its end mark as long as it takes: what comes before the mark is
            // text, never keys.
            if (s.paste.Take(s.pending)) {
                s.in_paste = false;
                return Event::Paste(s.paste.Finish());
            }
            if (WaitForInput(*this, s.resized, -1)) read_input();
            continue;
        }
        if (!s.pending.empty()) {
            KeyDecodeResult r = DecodeKey(s.pending, false);
            if (r.consumed == 0) {
                if (WaitForInput(*this, s.resized, kEscapeDelayMs)) {
                    read_input();
                    continue;
                }
                if (s.resized) continue;
                r = DecodeKey(s.pending, true);
            }
            s.pending.erase(0, r.consumed);
            s.in_paste = r.paste_starts;
            if (!r.event) continue;
            Event e = *r.event;
            if (e.what == EventType::kMouseDown && (e.buttons & kMouseLeft)) {
                const auto now = std::chrono::steady_clock::now();
                if (s.have_click && s.last_click_at == e.where &&
                    now - s.last_click < std::chrono::milliseconds(kDoubleClickMs)) {
                    e.double_click = true;
                    s.have_click = false;
                } else {
                    s.have_click = true;
                    s.last_click = now;
                    s.last_click_at = e.where;
                }
            }
            return e;
        }
        if (WaitForInput(*this, s.resized, -1)) read_input();
    }
}

}  // namespace tui
