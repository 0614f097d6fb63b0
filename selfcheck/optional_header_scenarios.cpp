// Scenarios that pin the section offsets of the optional-header cursor.

#include <optional>

#include "check.hpp"
#include "korvane/protocol/messages/transport.hpp"
#include "korvane/session/optional_header.hpp"
#include "scenarios.hpp"

namespace korvane::selfcheck {

namespace pf = protocol::packet_flags;
using session::OptionalHeaderCursor;

void test_find_time_sync_offset() {
    const Bytes body(100, 0);
    const OptionalHeaderCursor cursor{body, 0x01000100};
    KV_ASSERT_EQ(cursor.find_flag_offset(pf::TIME_SYNC), std::optional<std::uint64_t>(8));
    KV_ASSERT_EQ(cursor.find_flag_offset(pf::LEADING_SECTION), std::optional<std::uint64_t>(0));
    KV_ASSERT_EQ(cursor.find_flag_offset(pf::TRAILING_SECTION), std::nullopt);
}

void test_payload_offset_skips_connect_request() {
    // Acknowledgement (4) and connect request (32): the request is read at the payload offset,
    // so only the acknowledgement counts; in table order the request sits right after it.
    const Bytes body(36, 0);
    const OptionalHeaderCursor cursor{body, pf::ACK_SEQUENCE | pf::CONNECT_REQUEST};
    KV_ASSERT_EQ(cursor.payload_offset(), 4u);
    KV_ASSERT_EQ(cursor.find_flag_offset(pf::CONNECT_REQUEST), std::optional<std::uint64_t>(4));

    const OptionalHeaderCursor alone{ByteView(body).first(32), pf::CONNECT_REQUEST};
    KV_ASSERT_EQ(alone.payload_offset(), 0u);
}

void test_payload_offset_with_multiple_headers() {
    // Leading 8, a retransmit request listing two numbers (4 + 8), acknowledgement 4, time sync
    // 8, echo request 4: the fragments start at 36.
    Bytes body(8, 0);
    put_u32(body, 2);
    put_u32(body, 10);
    put_u32(body, 11);
    body.resize(body.size() + 4 + 8 + 4 + 16, 0);
    const std::uint32_t flags = pf::LEADING_SECTION | pf::REQUEST_RETRANSMIT | pf::ACK_SEQUENCE |
                                pf::TIME_SYNC | pf::ECHO_REQUEST | pf::BLOB_FRAGMENTS;
    const OptionalHeaderCursor cursor{body, flags};
    KV_ASSERT_EQ(cursor.payload_offset(), 36u);
    KV_ASSERT_EQ(cursor.find_flag_offset(pf::TIME_SYNC), std::optional<std::uint64_t>(24));
}

}  // namespace korvane::selfcheck
