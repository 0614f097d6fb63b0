#include "korvane/session/optional_header.hpp"

#include <gtest/gtest.h>

#include "korvane/protocol/messages/transport.hpp"

namespace korvane::session {
namespace {

namespace pf = protocol::packet_flags;
using Offset = std::optional<std::uint64_t>;

Bytes iota_body(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i + 1);
    return b;
}

Bytes with_count(Bytes body, std::size_t at, std::uint32_t count) {
    store_u32(body.data() + at, count);
    return body;
}

// Each section at its table offset when every section is present (lists with one entry).
TEST(OptionalHeaderCursor, EverySectionInTableOrder) {
    Bytes body = iota_body(200);
    body = with_count(body, 8, 1);
    body = with_count(body, 16, 1);
    const std::uint32_t all = pf::LEADING_SECTION | pf::REQUEST_RETRANSMIT | pf::REJECT_RETRANSMIT |
                              pf::ACK_SEQUENCE | pf::CONNECT_REQUEST | pf::CONNECT_RESPONSE |
                              pf::OPAQUE_SECTION | pf::TIME_SYNC | pf::ECHO_REQUEST |
                              pf::ECHO_RESPONSE | pf::TRAILING_SECTION;
    const OptionalHeaderCursor c{body, all};
    const struct {
        std::uint32_t flag;
        std::uint64_t offset;
    } expected[] = {{pf::LEADING_SECTION, 0}, {pf::REQUEST_RETRANSMIT, 8},
                    {pf::REJECT_RETRANSMIT, 16}, {pf::ACK_SEQUENCE, 24},
                    {pf::CONNECT_REQUEST, 28},  {pf::CONNECT_RESPONSE, 60},
                    {pf::OPAQUE_SECTION, 68},   {pf::TIME_SYNC, 76},
                    {pf::ECHO_REQUEST, 84},     {pf::ECHO_RESPONSE, 88},
                    {pf::TRAILING_SECTION, 96}};
    for (const auto& e : expected) EXPECT_EQ(c.find_flag_offset(e.flag), Offset(e.offset)) << e.flag;
    // The connect request is read at the payload offset, so it adds nothing there.
    EXPECT_EQ(c.payload_offset(), 102u - 32u);
    EXPECT_EQ(c.hash_bytes(), Bytes(body.begin(), body.begin() + 102));
}

TEST(OptionalHeaderCursor, NonSectionFlagsAreNeverFound) {
    const Bytes body(64, 0);
    const OptionalHeaderCursor c{body, 0xFFFFFFFF & ~pf::REMAINDER_SECTION};
    for (std::uint32_t flag : {pf::BLOB_FRAGMENTS, pf::RETRANSMISSION, pf::ENCRYPTED_CHECKSUM,
                               pf::TIME_SYNC | pf::ECHO_REQUEST, 0u}) {
        EXPECT_EQ(c.find_flag_offset(flag), std::nullopt) << flag;
    }
    const OptionalHeaderCursor none{body, 0};
    EXPECT_EQ(none.payload_offset(), 0u);
    EXPECT_TRUE(none.hash_bytes().empty());
    EXPECT_EQ(none.find_flag_offset(pf::TIME_SYNC), std::nullopt);
}

TEST(OptionalHeaderCursor, ListWhoseCountDoesNotFitIsAbsent) {
    const Bytes body = {1, 2, 3};  // fewer than 4 bytes: no room for the count
    const OptionalHeaderCursor c{body, pf::REQUEST_RETRANSMIT | pf::ACK_SEQUENCE};
    EXPECT_EQ(c.find_flag_offset(pf::REQUEST_RETRANSMIT), std::nullopt);
    EXPECT_EQ(c.find_flag_offset(pf::ACK_SEQUENCE), Offset(0));
    EXPECT_EQ(c.payload_offset(), 4u);
    EXPECT_TRUE(c.hash_bytes().empty());  // the 4-byte ack does not fit in 3 bytes either
}

TEST(OptionalHeaderCursor, OversizedListIsFoundButNotHashedAndPushesLaterSectionsOut) {
    const Bytes body = with_count(iota_body(16), 0, 0xFFFFFFFF);
    const OptionalHeaderCursor c{body, pf::REQUEST_RETRANSMIT | pf::TIME_SYNC};
    EXPECT_EQ(c.find_flag_offset(pf::REQUEST_RETRANSMIT), Offset(0));
    // 4 + 4 * 0xFFFFFFFF does not wrap: 64-bit arithmetic.
    EXPECT_EQ(c.find_flag_offset(pf::TIME_SYNC), Offset(4 + 4 * 0xFFFFFFFFull));
    EXPECT_EQ(c.payload_offset(), 4 + 4 * 0xFFFFFFFFull + 8);
    EXPECT_TRUE(c.hash_bytes().empty());
}

TEST(OptionalHeaderCursor, RemainderSectionRunsToTheEnd) {
    const Bytes body = iota_body(20);
    const OptionalHeaderCursor c{body, pf::ACK_SEQUENCE | pf::REMAINDER_SECTION | pf::TIME_SYNC};
    EXPECT_EQ(c.find_flag_offset(pf::REMAINDER_SECTION), Offset(4));
    EXPECT_EQ(c.find_flag_offset(pf::TIME_SYNC), Offset(20));  // at the end of the body
    EXPECT_EQ(c.payload_offset(), 12u);                        // remainder adds nothing
    EXPECT_EQ(c.hash_bytes(), body);  // ack + remainder; the time sync lies beyond the body
}

TEST(OptionalHeaderCursor, SectionPastTheEndIsSkippedInTheHash) {
    const Bytes body = iota_body(12);  // leading 8 fits, time sync (8 more) does not
    const OptionalHeaderCursor c{body, pf::LEADING_SECTION | pf::TIME_SYNC};
    EXPECT_EQ(c.hash_bytes(), Bytes(body.begin(), body.begin() + 8));
    const Bytes tiny = iota_body(7);  // not even the leading section fits
    EXPECT_TRUE((OptionalHeaderCursor{tiny, pf::LEADING_SECTION | pf::ECHO_REQUEST}.hash_bytes().empty()));
}

TEST(OptionalHeaderCursor, ConnectRequestAloneIsHashedWhole) {
    const Bytes body(32, 0x01);
    const OptionalHeaderCursor c{body, pf::CONNECT_REQUEST};
    EXPECT_EQ(c.hash_bytes(), body);
    EXPECT_EQ(c.payload_offset(), 0u);
    EXPECT_EQ(c.find_flag_offset(pf::CONNECT_REQUEST), Offset(0));
}

// Every truncated prefix: offsets are plain numbers and the hashed prefix never leaves the body.
TEST(OptionalHeaderCursor, TruncatedBodiesNeverHashPastTheEnd) {
    Bytes full = iota_body(64);
    full = with_count(full, 8, 2);
    const std::uint32_t flags = pf::LEADING_SECTION | pf::REQUEST_RETRANSMIT | pf::ACK_SEQUENCE |
                                pf::TIME_SYNC | pf::TRAILING_SECTION;
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const OptionalHeaderCursor c{ByteView(full).first(n), flags};
        EXPECT_LE(c.hashed_prefix_length(), n);
    }
}

}  // namespace
}  // namespace korvane::session
