#include "gostrel/command_line.h"

#include "core/text_format.h"

namespace gostrel {

std::vector<std::string> SplitCommandTail(std::string_view tail) {
    std::vector<std::string> args;
    std::string current;
    for (const char c : tail) {
        if (static_cast<unsigned char>(c) <= 32) {
            if (!current.empty()) args.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) args.push_back(std::move(current));
    return args;
}

std::vector<std::string> CommandArguments(int argc, const char* const argv[]) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail.push_back(' ');
        tail += argv[i];
    }
    return SplitCommandTail(tail);
}

void ShowUsage(std::FILE* out) {
    for (const std::string_view line : UsageLines) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputs("\r\n", out);
    }
}

bool CommandLineValid(const std::vector<std::string>& args) {
    if (args.size() != 2 && args.size() != 3) return false;
    return args.size() == 2 || core::UpperCase(args[2]) == "/NOTIC";
}

bool IsSetLog(const std::vector<std::string>& args) {
    return args.size() == 2 && core::UpperCase(args[0]) == "/SETLOG";
}

bool MakesTic(const std::vector<std::string>& args) { return args.size() == 2; }

}  // namespace gostrel
