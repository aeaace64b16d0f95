#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/tui_testing/memory_terminal.h"
#include "tui/tui.h"

namespace testing_support {

// An application on an in-memory screen, with the one-entry status line "~Esc~ Cancel".
class TestApp : public tui::Application {
  public:
    explicit TestApp(tui::Terminal& terminal) : tui::Application(terminal) { Init(); }

    std::unique_ptr<tui::StatusLine> InitStatusLine(const tui::Rect& bounds) override {
        return std::make_unique<tui::StatusLine>(
            bounds, std::vector<tui::StatusDef>{
                        {0, 0xFFFF, {{"~Esc~ Cancel", tui::kKeyEsc, tui::kCmCancel}}}});
    }
};

// An 80x25 in-memory screen and the application on it.
struct Screen {
    tui_testing::MemoryTerminal term{80, 25};
    TestApp app{term};
};

// A string of max N as a record: the length byte, then the characters, then zeros.
inline std::vector<unsigned char> Record(const std::string& text, size_t max) {
    std::vector<unsigned char> r(max + 1, 0);
    r[0] = static_cast<unsigned char>(text.size());
    for (size_t i = 0; i < text.size(); ++i) r[i + 1] = static_cast<unsigned char>(text[i]);
    return r;
}

inline std::string FromRecord(const unsigned char* r) {
    return std::string(reinterpret_cast<const char*>(r + 1), r[0]);
}

inline std::string FromRecord(const std::vector<unsigned char>& r) { return FromRecord(r.data()); }

}  // namespace testing_support
