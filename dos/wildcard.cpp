#include "dos/wildcard.h"

#include "dos/path.h"

namespace dos {

namespace {

// Plain glob match: '?' one character, '*' any run (backtracking to the last '*').
bool GlobMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0;
    size_t n = 0;
    size_t star = std::string_view::npos;
    size_t star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' ||
             (pattern[p] != '*' && AsciiUpper(pattern[p]) == AsciiUpper(name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_name = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool HasWildcards(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (GlobMatch(pattern, name)) return true;
    // DOS matches name and extension apart, so a missing extension is an empty one: "*.*" and
    // "README.*" find README, "*." finds names without a dot.
    const bool has_dot = name.find('.') != std::string_view::npos;
    if (has_dot) return false;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
        return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
    }
    if (!pattern.empty() && pattern.back() == '.') {
        return GlobMatch(pattern.substr(0, pattern.size() - 1), name);
    }
    return false;
}

}  // namespace dos
