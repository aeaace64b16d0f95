#include "tui/history.h"

#include <algorithm>

namespace tui {
namespace {

constexpr size_t kMaxEntries = 20;

}  // namespace

void History::Add(uint8_t id, std::string_view text) {
    if (text.empty()) return;
    auto& list = lists_[id];
    list.erase(std::remove(list.begin(), list.end(), text), list.end());
    list.insert(list.begin(), std::string(text));
    if (list.size() > kMaxEntries) list.resize(kMaxEntries);
}

const std::vector<std::string>& History::Items(uint8_t id) const {
    static const std::vector<std::string> kEmpty;
    auto it = lists_.find(id);
    return it == lists_.end() ? kEmpty : it->second;
}

}  // namespace tui
