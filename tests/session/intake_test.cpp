// Inbound intake: source filter, counting, checksum validation and the reliability sections.
#include <gtest/gtest.h>

#include <chrono>

#include "korvane/common/hex.hpp"
#include "korvane/session/log.hpp"
#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;
using protocol::crypto::Isaac;

const Endpoint kStranger = endpoint("127.0.0.1", 7777);

struct IntakeFixture : ::testing::Test {
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Session session = scripted_session(wire);
    asio::io_context ctx;
    Bytes buffer = Bytes(1024);

    IntakeFixture() { session.set_clock(clock); }

    void script(Bytes datagram, const Endpoint& source = kServer) {
        wire->incoming.emplace_back(std::move(datagram), source);
    }
    Result<RawInboundPacket> receive() {
        return block_on(ctx, session.recv_raw_packet_with_addr(buffer));
    }
};

// The session expects kServer with kActivation pending. The stranger is dropped with a warning
// naming both allowed sources. The first kServer packet is accepted while activation stays
// pending. The first kActivation packet confirms the move and clears activation_addr. After that,
// kServer is refused like any other source.
TEST_F(IntakeFixture, AcceptsTheExpectedSourceAndFollowsTheMoveToTheActivationAddress) {
    SessionPeer::activation_addr(session) = kActivation;
    LogCapture log(log::receive(), spdlog::level::debug);
    script(server_packet(header_of(2, 0), {}), kStranger);
    script(server_packet(header_of(3, 0), {}), kServer);
    script(server_packet(header_of(4, 0), {}), kActivation);
    script(server_packet(header_of(5, 0), {}), kServer);  // the old address, now refused
    script(server_packet(header_of(6, 0), {}), kActivation);

    auto first = receive();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->header.sequence, 3u);
    EXPECT_EQ(first->source, kServer);
    EXPECT_EQ(SessionPeer::activation_addr(session), kActivation);
    // 20 is one header-only datagram, the smallest size accepted (19 bytes is refused below).
    EXPECT_EQ(SessionPeer::bytes_received(session), 20u);  // the stranger's datagram is not counted

    auto second = receive();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->header.sequence, 4u);
    EXPECT_EQ(SessionPeer::expected_source(session), kActivation);
    EXPECT_FALSE(SessionPeer::activation_addr(session));

    auto third = receive();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->header.sequence, 6u);
    // Three accepted header-only datagrams make 3 × 20 = 60; the stranger's and the old server's
    // add nothing.
    EXPECT_EQ(SessionPeer::bytes_received(session), 60u);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "warning|Ignoring inbound packet from unexpected source 127.0.0.1:7777; "
                  "expected 127.0.0.1:9000 or 127.0.0.1:9001",
                  "debug|Inbound packet confirmed activation source 127.0.0.1:9001; switching "
                  "expected source from 127.0.0.1:9000",
                  "warning|Ignoring inbound packet from unexpected source 127.0.0.1:9000; "
                  "expected 127.0.0.1:9001"}));
}

// 19 bytes is one short of the 20-byte header. The refusal neither counts the bytes nor moves
// last_receive_at, even though the clock has moved on by a second.
TEST_F(IntakeFixture, RefusesDatagramsShorterThanAHeader) {
    const Instant start = SessionPeer::last_receive_at(session);
    clock->advance(1s);
    script(Bytes(19, 0));
    const auto short_one = receive();
    ASSERT_FALSE(short_one);
    EXPECT_EQ(short_one.error().message, "Packet too short");
    EXPECT_EQ(SessionPeer::bytes_received(session), 0u);
    EXPECT_EQ(SessionPeer::last_receive_at(session), start);

    script(server_packet(header_of(2, 0), {}));
    const auto header_only = receive();
    ASSERT_TRUE(header_only);
    EXPECT_TRUE(header_only->body.empty());
    EXPECT_EQ(SessionPeer::bytes_received(session), 20u);
    // Only an accepted datagram stamps last_receive_at, here with the clock as advanced one
    // second.
    EXPECT_EQ(SessionPeer::last_receive_at(session), clock->now());
}

// The source is confirmed before the length check, so a datagram that then fails as too short
// still switches the expected source.
TEST_F(IntakeFixture, AShortDatagramFromTheActivationAddressStillConfirmsIt) {
    SessionPeer::activation_addr(session) = kActivation;
    script(Bytes(3, 0), kActivation);
    EXPECT_FALSE(receive());
    EXPECT_EQ(SessionPeer::expected_source(session), kActivation);
    EXPECT_FALSE(SessionPeer::activation_addr(session));
}

// With nothing scripted the wire reports "Empty". The next scripted packet is then received
// normally, so a transport error leaves no state behind.
TEST_F(IntakeFixture, TransportErrorsEndTheReceiveAndLeaveTheSessionUsable) {
    const auto empty = receive();
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "Empty");
    script(server_packet(header_of(2, 0), {}));
    EXPECT_TRUE(receive());
}

// One trace line per accepted datagram. Size=24 is the 20-byte header plus the 4-byte
// acknowledgement, followed by a hex dump of the whole datagram.
TEST_F(IntakeFixture, EveryAcceptedDatagramIsTraced) {
    LogCapture log(log::receive());
    script(server_packet(header_of(3, pf::ACK_SEQUENCE), u32_bytes(6)));
    ASSERT_TRUE(receive());
    ASSERT_EQ(log.lines().size(), 1u);
    // Built again with the same arguments so its dump can be compared with the logged one.
    const Bytes datagram = server_packet(header_of(3, pf::ACK_SEQUENCE), u32_bytes(6));
    EXPECT_EQ(log.lines()[0],
              "trace|<<< Inbound from 127.0.0.1:9000: Seq=3 ID=0 Flags=4000 "
              "Size=24 Hex: " +
                  hex_list(datagram));
}

// A header taken back out of a correctly built packet validates. Replacing its checksum makes
// validation fail and logs the header fields, with the checksum as eight hex digits.
TEST_F(IntakeFixture, PlainChecksumsMustMatchExactly) {
    LogCapture log(log::receive(), spdlog::level::debug);
    PacketHeader header = header_of(3, pf::BLOB_FRAGMENTS);
    header.id = 7;
    const Bytes body = fragment(1, 1, 0, Bytes{1, 2, 3});
    const Bytes good = server_packet(header, body);
    std::size_t pos = 0;
    PacketHeader received = PacketHeader::unpack(good, pos).value();
    EXPECT_TRUE(session.validate_received_packet_checksum(received, body));
    received.checksum = 0xABCD;
    EXPECT_FALSE(session.validate_received_packet_checksum(received, body));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"debug|Inbound packet checksum failed: Seq=3 "
                                                    "ID=7 Flags=4 Checksum=0000ABCD"});
}

// With ENCRYPTED_CHECKSUM set but no S2C ISAAC installed, validation returns false and warns
// rather than checking anything.
TEST_F(IntakeFixture, MaskedChecksumsNeedTheServerKeystream) {
    LogCapture log(log::receive(), spdlog::level::debug);
    PacketHeader header = header_of(3, pf::BLOB_FRAGMENTS | pf::ENCRYPTED_CHECKSUM);
    header.id = 7;
    EXPECT_FALSE(session.validate_received_packet_checksum(header, {}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "warning|Inbound encrypted packet received before S2C ISAAC was "
                               "initialized: Seq=3 ID=7 Flags=6"});
}

// The reference Isaac with the same seed yields the server's first four keys. Accepting keys[2]
// moves the session past keys[0] and keys[1] but keeps them usable. After all four, its stream
// stands where the reference does, and a key already used is refused.
TEST_F(IntakeFixture, MaskedChecksumsAcceptKeysAheadAndPassedOverKeysOnce) {
    constexpr std::uint32_t kSeed = 77;
    SessionPeer::s2c_isaac(session).emplace(kSeed);
    Isaac server(kSeed);
    std::vector<std::uint32_t> keys;
    for (int i = 0; i < 4; ++i) {
        keys.push_back(server.current_key());
        server.consume_key();
    }
    const Bytes body = fragment(1, 1, 0, Bytes{9});
    const auto check = [&](std::uint32_t key) {
        const Bytes datagram = masked_server_packet(header_of(5, pf::BLOB_FRAGMENTS), body, key);
        std::size_t pos = 0;
        return session.validate_received_packet_checksum(
            PacketHeader::unpack(datagram, pos).value(), body);
    };
    EXPECT_TRUE(check(keys[2]));  // two places ahead
    EXPECT_TRUE(check(keys[0]));  // passed over, still usable
    EXPECT_TRUE(check(keys[1]));
    EXPECT_TRUE(check(keys[3]));
    EXPECT_EQ(SessionPeer::s2c_isaac(session)->current_key(), server.current_key());
    EXPECT_FALSE(check(keys[0]));  // but only once
}

// Three client packets 5, 6 and 7 are sent so they sit in the cache. The sections are then fed
// directly, without a wire, in the order request list, refusal list, acknowledgement.
TEST_F(IntakeFixture, ReliabilitySectionsActOnTheClientsPackets) {
    // Puts the sent sequences 5 to 7 below the next client number.
    SessionPeer::next_client_sequence(session) = 10;
    for (const std::uint32_t sequence : {5u, 6u, 7u}) {
        ASSERT_TRUE(block_on(ctx, session.send_packet(header_of(sequence, 0), Bytes{1})));
    }
    LogCapture log(log::receive());
    LogCapture reliability_log(log::reliability());
    // Acknowledges 6, asks for 7 and 9 again, and refuses to resend 5 and 6.
    const Bytes body = concat({u32_bytes(2), u32_bytes(7), u32_bytes(9),  // request list
                               u32_bytes(2), u32_bytes(5), u32_bytes(6),  // refusal list
                               u32_bytes(6)});                            // acknowledgement
    session.process_received_packet_metadata(
        header_of(3, pf::REQUEST_RETRANSMIT | pf::REJECT_RETRANSMIT | pf::ACK_SEQUENCE), body);

    EXPECT_FALSE(SessionPeer::cached_packets(session).contains(5));
    EXPECT_TRUE(SessionPeer::cached_packets(session).contains(6));
    // The request for cached 7 queues one retransmission, while the request for uncached 9 only
    // logs a warning.
    ASSERT_EQ(SessionPeer::pending_control_packets(session).size(), 1u);  // 9 was never sent
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "warning|Server rejected retransmit for S2C sequences: [5, 6]"});
    EXPECT_EQ(reliability_log.lines(),
              (std::vector<std::string>{
                  "debug|Retransmitting cached C2S packet 7",
                  "warning|Server requested retransmit for uncached C2S packet 9"}));
}

// Each body is too short for the section its flag names: an acknowledgement of 2 bytes, a count of
// 116 with no entries, a count of 2 with one entry, and a refusal list with 1 byte. Every case
// must leave the cache and the control queue untouched and log nothing.
TEST_F(IntakeFixture, MalformedReliabilitySectionsCountAsAbsent) {
    ASSERT_TRUE(block_on(ctx, session.send_packet(header_of(5, 0), Bytes{1})));
    struct Case {
        const char* name;
        std::uint32_t flags;
        Bytes body;
    };
    const Case cases[] = {
        {"acknowledgement cut short", pf::ACK_SEQUENCE, Bytes{9, 0}},
        {"request list claiming 116 numbers", pf::REQUEST_RETRANSMIT, u32_bytes(116)},
        {"request list with its numbers missing", pf::REQUEST_RETRANSMIT,
         concat({u32_bytes(2), u32_bytes(5)})},
        {"refusal list without a count", pf::REJECT_RETRANSMIT, Bytes{1}},
    };
    LogCapture log(log::receive());
    for (const Case& c : cases) {
        session.process_received_packet_metadata(header_of(3, c.flags), c.body);
        EXPECT_TRUE(SessionPeer::cached_packets(session).contains(5)) << c.name;
        EXPECT_TRUE(SessionPeer::pending_control_packets(session).empty()) << c.name;
    }
    EXPECT_TRUE(log.lines().empty());
}

// recv_packet applies the sections, since the acknowledgement of 6 drops cached 5. It advances the
// S2C stream by exactly one key without checking the checksum. Sequence 40 does not advance the
// ordered sequence, which stays at 1, and no acknowledgement is queued.
TEST_F(IntakeFixture, BareReceiveAppliesSectionsAndUsesOneKeyWithoutCheckingIt) {
    SessionPeer::next_client_sequence(session) = 10;
    ASSERT_TRUE(block_on(ctx, session.send_packet(header_of(5, 0), Bytes{1})));
    ASSERT_TRUE(block_on(ctx, session.send_packet(header_of(6, 0), Bytes{1})));
    SessionPeer::s2c_isaac(session).emplace(1);
    const std::uint32_t second_key = [] {
        Isaac reference(1);
        // The key that is current after a single consume on a stream seeded like the session's.
        return reference.consume_key();
    }();
    Bytes datagram = masked_server_packet(header_of(40, pf::ACK_SEQUENCE), u32_bytes(6), 0);
    // The mask key chosen above does not matter here, since the flipped checksum byte is never
    // checked.
    datagram[8] ^= 0xFF;  // the checksum is wrong, and no one looks
    script(datagram);

    const auto packet = block_on(ctx, session.recv_packet(buffer));
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->header.sequence, 40u);
    EXPECT_EQ(packet->body, u32_bytes(6));
    EXPECT_FALSE(SessionPeer::cached_packets(session).contains(5));
    EXPECT_EQ(SessionPeer::s2c_isaac(session)->current_key(), second_key);
    EXPECT_EQ(SessionPeer::last_server_sequence(session), 1u);
    EXPECT_TRUE(SessionPeer::pending_control_packets(session).empty());
}

}  // namespace
}  // namespace korvane::session
