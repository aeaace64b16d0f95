#include "tui/sorted_strings.h"

namespace tui {

SortedStrings::SortedStrings(size_t capacity) { items_.reserve(capacity); }

int SortedStrings::Compare(std::string_view a, std::string_view b) {
    // std::char_traits<char> compares as unsigned char, like the byte order wanted here.
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool SortedStrings::Search(std::string_view key, size_t& index) const {
    size_t lo = 0;
    size_t hi = items_.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const int c = Compare(items_[mid], key);
        if (c == 0) {
            index = mid;
            return true;
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    index = lo;
    return false;
}

bool SortedStrings::Insert(std::string_view text) {
    size_t index = 0;
    if (Search(text, index)) return false;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::string(text));
    return true;
}

}  // namespace tui
