#include "dos/attributes.h"

namespace dos {

uint8_t AttributesOf(std::string_view name, const HostStat& stat) {
    uint8_t attr = 0;
    switch (stat.kind) {
        case HostKind::kDirectory:
            attr |= kDirectory;
            break;
        case HostKind::kRegular:
            attr |= kArchive;
            if (!stat.writable) attr |= kReadOnly;
            break;
        case HostKind::kOther:
            attr |= kSystem;
            break;
    }
    if (!name.empty() && name.front() == '.') attr |= kHidden;
    return attr;
}

bool MatchesSearchMask(uint8_t attributes, uint8_t mask) {
    constexpr uint8_t kSpecial = kHidden | kSystem | kDirectory;
    return (attributes & kSpecial & ~mask) == 0;
}

}  // namespace dos
