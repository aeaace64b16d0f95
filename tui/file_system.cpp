#include "tui/file_system.h"

#include <filesystem>
#include <system_error>

namespace tui {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Glob(std::string_view p, std::string_view n) {
    size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || Lower(p[pi]) == Lower(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

}  // namespace

bool MatchWildcard(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") return true;
    // "*." is the DOS way to ask for names without an extension.
    if (pattern.size() >= 2 && pattern.back() == '.' && name.find('.') == std::string_view::npos) {
        return Glob(pattern.substr(0, pattern.size() - 1), name);
    }
    return Glob(pattern, name);
}

bool FileSystem::HasWildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string HostFileSystem::CurrentDir() {
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    return ec ? std::string("/") : dir;
}

std::string HostFileSystem::Expand(std::string_view name, std::string_view dir) {
    std::string joined = !name.empty() && name[0] == '/'
                             ? std::string(name)
                             : std::string(dir) + "/" + std::string(name);
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= joined.size()) {
        size_t end = joined.find('/', pos);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(pos, end - pos);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

std::vector<DirEntry> HostFileSystem::List(std::string_view dir, std::string_view wildcard) {
    std::vector<DirEntry> entries;
    const std::string path = Expand("", dir);
    if (path != "/") entries.push_back({"..", true});
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind_ec;
        if (it->is_directory(kind_ec)) {
            entries.push_back({name, true});
        } else if (MatchWildcard(wildcard, name)) {
            entries.push_back({name, false});
        }
    }
    return entries;
}

bool HostFileSystem::IsDirectory(std::string_view path) {
    std::error_code ec;
    return std::filesystem::is_directory(std::string(path), ec);
}

PathSplit HostFileSystem::Split(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {"", std::string(path)};
    return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

}  // namespace tui
