#include "dos/path.h"

#include <vector>

namespace dos {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Splits `text` at separators and applies each piece to `parts`: empty pieces and "." are
// skipped, ".." drops the last part (at the root it stays at the root).
void ApplyComponents(std::string_view text, std::vector<std::string_view>& parts) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        const std::string_view piece = text.substr(start, end - start);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

PathParts SplitPath(std::string_view path) {
    size_t dir_end = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i]) || path[i] == ':') dir_end = i + 1;
    }
    const std::string_view rest = path.substr(dir_end);
    const size_t dot = rest.find('.');
    PathParts parts;
    parts.dir = std::string(path.substr(0, dir_end).substr(0, kMaxDir));
    parts.name = std::string(rest.substr(0, dot).substr(0, kMaxName));
    if (dot != std::string_view::npos) parts.ext = std::string(rest.substr(dot).substr(0, kMaxExt));
    return parts;
}

std::string ExpandPathUncut(std::string_view path, std::string_view current_dir) {
    char drive = 'C';
    std::string_view current = current_dir;
    if (current.size() >= 2 && current[1] == ':' && IsAsciiLetter(current[0])) {
        drive = AsciiUpper(current[0]);
        current.remove_prefix(2);
    }
    std::string_view rest = path;
    if (rest.size() >= 2 && rest[1] == ':' && IsAsciiLetter(rest[0])) {
        drive = AsciiUpper(rest[0]);
        rest.remove_prefix(2);
    }

    // Every drive names the same root here, so a drive without a path ("D:foo") starts from
    // the one current directory.
    std::vector<std::string_view> parts;
    if (rest.empty() || !IsSeparator(rest.front())) ApplyComponents(current, parts);
    ApplyComponents(rest, parts);

    std::string result{drive, ':', '\\'};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += '\\';
        result += parts[i];
    }
    // A name given as a directory ("NETMAIL\") keeps its trailing backslash.
    if (!parts.empty() && !rest.empty() && IsSeparator(rest.back())) result += '\\';
    for (char& c : result) c = AsciiUpper(c);
    return result;
}

bool IsRootedPath(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0])) path.remove_prefix(2);
    return !path.empty() && IsSeparator(path.front());
}

std::string ExpandPath(std::string_view path, std::string_view current_dir) {
    std::string result = ExpandPathUncut(path, current_dir);
    if (result.size() > kMaxPath) result.resize(kMaxPath);
    return result;
}

std::string DosDirFromHost(std::string_view host_dir) {
    std::vector<std::string_view> parts;
    ApplyComponents(host_dir, parts);
    std::string result = "C:\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += '\\';
        result += parts[i];
    }
    for (char& c : result) c = AsciiUpper(c);
    return result;
}

std::string DosDirFromDrivePath(std::string_view host_dir) {
    const char drive = DriveOf(host_dir);
    if (drive == 0 || host_dir.size() < 3 || !IsSeparator(host_dir[2])) return "";
    std::vector<std::string_view> parts;
    ApplyComponents(host_dir.substr(3), parts);
    std::string result{drive, ':', '\\'};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += '\\';
        result += parts[i];
    }
    for (char& c : result) c = AsciiUpper(c);
    return result;
}

char DriveOf(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]) ? AsciiUpper(path[0]) : 0;
}

}  // namespace dos
