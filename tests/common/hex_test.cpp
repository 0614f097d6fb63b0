/*
 * Checks that hex_list writes upper-case bytes as a bracketed, comma-separated list, with empty
 * input as [], and that from_hex reads either case, maps empty text to no bytes, and refuses
 * odd-length or non-hex text.
 */
#include "korvane/common/hex.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Hex, ListRendersUpperCaseBracketedPairs) {
    EXPECT_EQ(hex_list(Bytes{0x0A, 0xFF, 0x00}), "[0A, FF, 00]");
    EXPECT_EQ(hex_list(Bytes{}), "[]");
}

TEST(Hex, DecodeAcceptsBothCasesAndRejectsMalformedText) {
    EXPECT_EQ(from_hex("0aFf00"), (Bytes{0x0A, 0xFF, 0x00}));
    EXPECT_EQ(from_hex(""), Bytes{});
    EXPECT_EQ(from_hex("abc"), std::nullopt);
    EXPECT_EQ(from_hex("zz"), std::nullopt);
}

}  // namespace
}  // namespace korvane
