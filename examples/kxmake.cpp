// kxmake: writes a Gostrel file (a hatch template, *.KX) from its ten fields, so that a
// template can be made without vindry, in scripts and in the demo.
//
//   kxmake NEWS.KX "NETMAIL\" "Joe Point" 2:280/1.5 "Uplink Sysop" 2:280/1 NEWFILES ""
//          "Weekly news" secret "TIC\"
//
// The file is one 538-byte hatch record: ten length-prefixed strings, each cut to its field's
// size and padded with zeros.

#include <cstdio>
#include <string>

namespace {

struct FieldSpec {
    const char* name;
    size_t max;
};

constexpr FieldSpec kFields[] = {
    {"netmail directory", 79}, {"from name", 36},     {"from address", 25}, {"to name", 36},
    {"to address", 25},        {"file area", 79},     {"file name", 79},    {"description", 70},
    {"password", 20},          {"TIC directory", 79},
};
constexpr size_t kFieldCount = sizeof kFields / sizeof kFields[0];
constexpr size_t kRecordSize = 538;

void ShowUsage() {
    std::fprintf(stderr, "usage: kxmake OUT.KX");
    for (const FieldSpec& field : kFields) std::fprintf(stderr, " <%s>", field.name);
    std::fprintf(stderr,
                 "\nDirectories should end with a backslash; the file name is replaced by "
                 "gostrel anyway.\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != static_cast<int>(kFieldCount) + 2) {
        ShowUsage();
        return 2;
    }
    std::string record;
    for (size_t i = 0; i < kFieldCount; ++i) {
        std::string text = argv[i + 2];
        if (text.size() > kFields[i].max) {
            std::fprintf(stderr, "kxmake: %s cut to %zu characters\n", kFields[i].name,
                         kFields[i].max);
            text.resize(kFields[i].max);
        }
        record += static_cast<char>(text.size());
        record += text;
        record.append(kFields[i].max - text.size(), '\0');
    }
    if (record.size() != kRecordSize) return 3;

    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(record.data(), 1, record.size(), out) == record.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
