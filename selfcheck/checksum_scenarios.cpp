// Scenarios that pin the payload hash of every packet checksum and show that computing
// checksums never draws from the client-to-server keystream.

#include "korvane/protocol/crypto/hash32.hpp"
#include "korvane/protocol/crypto/isaac.hpp"
#include "scenario_support.hpp"
#include "scenarios.hpp"

namespace korvane::selfcheck {

using protocol::crypto::Hash32;
using protocol::crypto::Isaac;

// A handshake body is hashed as one run: the CONNECT_REQUEST hash of 32 bytes of 0x01 must equal
// Hash32 over the same bytes and must not be zero.
void test_payload_hash_handshake() {
    block_on([]() -> asio::awaitable<void> {
        auto created = co_await Session::create(server_endpoint());
        const Session session = expect_ok(std::move(created));
        const Bytes payload(32, 0x01);
        const std::uint32_t hash =
            expect_ok(Session::calculate_payload_hash(pf::CONNECT_REQUEST, payload));
        KV_ASSERT(hash > 0);
        KV_ASSERT_EQ(hash, Hash32::compute(payload));
    });
}

void test_payload_hash_blobs() {
    block_on([]() -> asio::awaitable<void> {
        auto created = co_await Session::create(server_endpoint());
        const Session session = expect_ok(std::move(created));
        Bytes payload(16, 0);
        // The fragment's size field at offset 10 is 20, which is its 16-byte header plus the 4
        // data bytes appended next, so the hasher finds exactly one fragment.
        store_u16(payload.data() + 10, 20);  // the fragment's size covers header and data
        put_bytes(payload, Bytes{0x01, 0x02, 0x03, 0x04});
        const std::uint32_t hash =
            expect_ok(Session::calculate_payload_hash(pf::BLOB_FRAGMENTS, payload));
        const ByteView all = payload;
        // Each fragment is hashed as two runs that are then added: bytes 0 to 15 (the header) and
        // bytes 16 to 19 (the data), not the 20 bytes as one block.
        KV_ASSERT_EQ(hash, Hash32::compute(all.first(16)) + Hash32::compute(all.subspan(16)));
    });
}

void test_echo_response_hash_size() {
    const Session session = Session::new_test();
    // An 8-byte echo response is hashed whole, like the handshake, and is not split into runs.
    const Bytes payload = {0xAA, 0, 0, 0, 0, 0, 0, 0xBB};
    const std::uint32_t hash = expect_ok(Session::calculate_payload_hash(pf::ECHO_RESPONSE, payload));
    KV_ASSERT_EQ(hash, Hash32::compute(payload));
}

void test_payload_hash_multi_fragment_unaligned_matches_wire_layout() {
    const Session session = Session::new_test();
    const Bytes packet = decode_hex(kCapturedMultiFragmentPacket);
    // Only the body after the packet header is hashed; its 87 bytes are three 29-byte fragments,
    // so fragments start at 0, 29 and 58, and the last two are not 4-byte aligned.
    const ByteView body = ByteView(packet).subspan(PacketHeader::kSize);
    const std::uint32_t hash = expect_ok(Session::calculate_payload_hash(pf::BLOB_FRAGMENTS, body));
    // Each fragment's 16-byte header and 13-byte data, hashed where they lie.
    constexpr std::pair<std::size_t, std::size_t> kRuns[] = {
        {0, 16}, {16, 29}, {29, 45}, {45, 58}, {58, 74}, {74, 87}};
    std::uint32_t expected = 0;
    // The sum is taken in uint32_t, so adding the six run hashes wraps modulo 2^32 just as the
    // session's sum does.
    for (const auto& [from, to] : kRuns) expected += Hash32::compute(body.subspan(from, to - from));
    KV_ASSERT_EQ(hash, expected);
}

void test_encrypted_checksum_xor_logic() {
    Session session = Session::new_test();
    // The first key of seed 12345, checked against the reference generator.
    constexpr std::uint32_t kFirstKeyOfSeed = 0xCA591D33;
    // Replaces the client-to-server stream with a fresh seed 12345, so any draw made by the calls
    // below would move current_key away from the first key.
    Peer::c2s_isaac(session) = Isaac(12345);
    const PacketHeader header{.sequence = 10,
                              .flags = pf::ENCRYPTED_CHECKSUM,
                              .checksum = 0,
                              .id = 123,
                              .aux_a = 1000,
                              .size = 4,
                              .aux_b = 0};
    const Bytes payload = {0x11, 0x22, 0x33, 0x44};
    // Computed only so that header checksumming also runs before the keystream check below.
    [[maybe_unused]] const std::uint32_t header_hash = header.calculate_checksum();
    // The hash value is discarded; only the state of the keystream afterwards is checked.
    expect_ok(Session::calculate_payload_hash(pf::ENCRYPTED_CHECKSUM, payload));
    const auto& isaac = Peer::c2s_isaac(session);
    KV_ASSERT(isaac.has_value());
    KV_ASSERT_EQ(isaac->current_key(), kFirstKeyOfSeed);
}

}  // namespace korvane::selfcheck
