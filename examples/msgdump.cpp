// msgdump: shows an FTS-0001 stored message (*.MSG, 291 bytes as gostrel and vindry write
// them) field by field, with the control lines of its text one per line.
//
//   msgdump NETMAIL/1.MSG

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr size_t kHeaderSize = 190;

struct Message {
    std::string bytes;

    // A zero-terminated text field of `width` bytes.
    std::string Text(size_t offset, size_t width) const {
        const std::string field = bytes.substr(offset, width);
        return field.substr(0, field.find('\0'));
    }
    unsigned Word(size_t offset) const {
        return static_cast<uint8_t>(bytes[offset]) |
               static_cast<unsigned>(static_cast<uint8_t>(bytes[offset + 1])) << 8;
    }
};

// Control characters made visible: 1 -> "^A".
std::string Visible(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32) {
            shown += '^';
            shown += static_cast<char>(code + 64);
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string Attributes(unsigned word) {
    static const char* const kBits[16] = {"private",
                                          "crash",
                                          "received",
                                          "sent",
                                          "file attached",
                                          "in transit",
                                          "orphan",
                                          "kill/sent",
                                          "local",
                                          "hold",
                                          "unused",
                                          "file request",
                                          "return receipt request",
                                          "is return receipt",
                                          "audit request",
                                          "file update request"};
    std::string names;
    for (int bit = 0; bit < 16; ++bit) {
        if ((word & (1u << bit)) == 0) continue;
        if (!names.empty()) names += ", ";
        names += kBits[bit];
    }
    return names;
}

void Field(const char* offsets, const char* name, const std::string& value) {
    std::printf("  %-11s %-17s %s\n", offsets, name, value.c_str());
}

std::string Address(unsigned zone, unsigned net, unsigned node, unsigned point) {
    char text[64];
    std::snprintf(text, sizeof text, "%u:%u/%u.%u", zone, net, node, point);
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: msgdump FILE.MSG\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    Message message;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        message.bytes.append(buffer, got);
    }
    std::fclose(in);
    if (message.bytes.size() < kHeaderSize) {
        std::fprintf(stderr, "msgdump: %s holds %zu bytes, fewer than a message header (190)\n",
                     argv[1], message.bytes.size());
        return 1;
    }

    const Message& m = message;
    std::printf("%s: %zu bytes\n", argv[1], m.bytes.size());
    Field("0..35", "from name", m.Text(0, 36));
    Field("36..71", "to name", m.Text(36, 36));
    Field("72..143", "subject", m.Text(72, 72));
    Field("144..163", "date and time", m.Text(144, 20));
    Field("164", "times read", std::to_string(m.Word(164)));
    // Zone, net, node and point of each address lie apart in the header.
    Field("166..183", "origin", Address(m.Word(178), m.Word(172), m.Word(168), m.Word(182)));
    Field("166..183", "destination", Address(m.Word(176), m.Word(174), m.Word(166), m.Word(180)));
    Field("170", "cost", std::to_string(m.Word(170)));
    Field("184", "reply to", std::to_string(m.Word(184)));
    Field("186", "attributes", std::to_string(m.Word(186)) + " = " + Attributes(m.Word(186)));
    Field("188", "next reply", std::to_string(m.Word(188)));

    // The text: control lines (byte 1 ... CR) up to the first zero byte.
    const std::string text = m.bytes.substr(kHeaderSize);
    const std::string body = text.substr(0, text.find('\0'));
    std::printf("  %-11s %-17s %zu bytes up to the zero, %zu in the area\n", "190..290", "text",
                body.size(), text.size());
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\r', start);
        if (end == std::string::npos) end = body.size() - 1;
        std::printf("%32s%s\n", "", Visible(body.substr(start, end - start + 1)).c_str());
        start = end + 1;
    }
    return 0;
}
