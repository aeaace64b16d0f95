#include "core/fido_address.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace core {
namespace {

TEST(ParseFidoAddress, ReadsNumbersByPosition) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        FidoAddress expected;
    };
    const Case cases[] = {
        {"shortest valid", "1:2/3", true, {1, 2, 3, 0}},
        {"four characters", "1:2/", false, {0, 0, 0, 0}},
        {"four digits", "1234", false, {0, 0, 0, 0}},
        {"zone and net only", "2:280", true, {2, 280, 0, 0}},
        {"full address with point", "2:280/100.5", true, {2, 280, 100, 5}},
        {"net/node is read as zone:net", "280/100", true, {280, 100, 0, 0}},
        {"separators are interchangeable", "2/280:100", true, {2, 280, 100, 0}},
        {"separator at the end", "2:280/100.", true, {2, 280, 100, 0}},
        {"two separators in a row", "2::280/100", false, {2, 0, 0, 0}},
        {"separator at the start", ":2:280/100", false, {0, 0, 0, 0}},
        {"trailing blank", "2:280/100 ", false, {2, 280, 0, 0}},
        {"blank after a separator", "2: 280/ 100", true, {2, 280, 100, 0}},
        {"fifth number overwrites the point", "1:2/3.4.5", true, {1, 2, 3, 5}},
        {"hexadecimal", "$A:$1F/$ff", true, {10, 31, 255, 0}},
        {"signs", "+2:-1/100", true, {2, 65535, 100, 0}},
        {"low 16 bits of a larger number", "2:70000/1", true, {2, 4464, 1, 0}},
        {"beyond 32 bits", "2:99999999999/1", false, {2, 0, 0, 0}},
        {"letters", "2:abc/1", false, {2, 0, 0, 0}},
        {"blank in a number", "2:2 80/1", false, {2, 0, 0, 0}},
        {"empty", "", false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FidoAddress address{9, 9, 9, 9};
        EXPECT_EQ(ParseFidoAddress(c.text, address), c.valid) << c.text;
        EXPECT_EQ(address, c.expected)
            << address.zone << ":" << address.net << "/" << address.node << "." << address.point;
    }
}

TEST(ParseFidoAddress, TextIsCutTo255Characters) {
    // The number that runs past character 255 is read only up to it.
    const std::string text = "1:2/3." + std::string(248, '0') + "7" + "99";
    ASSERT_EQ(text.size(), 257u);
    FidoAddress address;
    EXPECT_TRUE(ParseFidoAddress(text, address));
    EXPECT_EQ(address.point, 7);
}

TEST(ParseWholeNumber, ReadsDecimalAndHexadecimalWithSign) {
    struct Case {
        std::string text;
        bool valid;
        int32_t expected;
    };
    const Case cases[] = {
        {"0009", true, 9},
        {"  12", true, 12},
        {"-5", true, -5},
        {"+7", true, 7},
        {" -$10", true, -16},
        {"$FF", true, 255},
        {"$ff", true, 255},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"+", false, 0},
        {"$", false, 0},
        {"12 ", false, 0},
        {"1a", false, 0},
        {"$G", false, 0},
        {"--1", false, 0},
        {"LASTREAD", false, 0},
        {std::string("1\0", 2), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        int32_t value = 12345;
        EXPECT_EQ(ParseWholeNumber(c.text, value), c.valid);
        EXPECT_EQ(value, c.expected);
    }
}

}  // namespace
}  // namespace core
