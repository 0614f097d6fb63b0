// Outbound packet building and the payload hash.
#include <gtest/gtest.h>

#include <string>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/crypto/hash32.hpp"
#include "korvane/session/optional_header.hpp"
#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace testing_support;
using protocol::crypto::Hash32;
using protocol::crypto::Isaac;

// value() throws when the text is not valid hex, which fails the test.
Bytes hex(const char* text) {
    return from_hex(text).value();
}

// The hash sums one Hash32 per span: the optional sections the flags name, then, for fragments,
// each 16-byte header and, separately, its data. Bytes after the sections are hashed only when
// they are fragments.
TEST(PayloadHash, MatchesHandComputedValues) {
    // Fragment headers written out: sequence, aux_a, count, size, index, aux_b.
    const char* one_fragment_20 =
        "00000000"
        "00000000"
        "0000"
        "1400"
        "0000"
        "0000"
        "01020304";
    // Data of 1 byte, then a fragment with 2 bytes: the second header starts unaligned.
    const char* two_unaligned =
        "00000000"
        "00000000"
        "0100"
        "1100"
        "0000"
        "0000"
        "AA"
        "00000000"
        "00000000"
        "0100"
        "1200"
        "0000"
        "0000"
        "BBCC";
    // Declares 24 data bytes but only 4 follow: the header counts, the data does not.
    const char* truncated =
        "00000000"
        "00000000"
        "0000"
        "2800"
        "0000"
        "0000"
        "01020304";
    struct Case {
        const char* name;
        std::uint32_t flags;
        Bytes body;
        std::uint32_t hash;
    };
    // In two_unaligned, size 0x11 means one data byte, so the second header starts at offset 17.
    // The truncated fragment declares 0x28, so 24 data bytes, but only 4 remain; its header alone
    // is hashed, giving 0x00380000.
    const Case cases[] = {
        {"no sections, no fragments", 0, hex("0102030405"), 0},
        {"payload after sections is not hashed", pf::ACK_SEQUENCE, hex("07000000FFFFFFFF"),
         0x00040007},
        {"echo response section, all 8 bytes", pf::ECHO_RESPONSE, hex("AA000000000000BB"),
         0xBB0800AA},
        {"connect request section", pf::CONNECT_REQUEST, Bytes(32, 0x01), 0x08280808},
        {"one fragment: header and data apart", pf::BLOB_FRAGMENTS, hex(one_fragment_20),
         0x00240000 + 0x04070201},
        {"two fragments, the second unaligned", pf::BLOB_FRAGMENTS, hex(two_unaligned),
         0x00210001 + 0xAA010000 + 0x00220001 + 0xBBCE0000},
        {"data past the body stops the walk", pf::BLOB_FRAGMENTS, hex(truncated), 0x00380000},
        {"sections then fragments", pf::ACK_SEQUENCE | pf::BLOB_FRAGMENTS,
         concat({hex("07000000"), hex(one_fragment_20)}), 0x00040007 + 0x00240000 + 0x04070201},
    };
    for (const Case& c : cases) {
        // Every case here must yield a hash; none is refused.
        const auto hash = Session::calculate_payload_hash(c.flags, c.body);
        ASSERT_TRUE(hash) << c.name;
        EXPECT_EQ(*hash, c.hash) << c.name;
    }
}

TEST(PayloadHash, HashesEachFragmentHeaderAndDataWhereTheyLie) {
    // Three one-fragment messages of 13 data bytes each, back to back: 29-byte fragments,
    // so the second and third start at offsets that are not multiples of 4.
    Bytes body;
    // Keys 2, 4 and 6 give sequences 0xAD, 0xAE and 0xAF; each message is 16 header bytes plus 13
    // data bytes.
    for (const std::uint32_t key : {2u, 4u, 6u}) {
        protocol::FragmentHeader header{0xAD + key / 2 - 1, 0x80000000, 1, 29, 0, 9};
        header.pack(body);
        put_bytes(body, hex("E902000000"));
        put_u32(body, key);
        put_bytes(body, hex("01000000"));
    }
    ASSERT_EQ(body.size(), 87u);
    const ByteView view(body);
    std::uint32_t expected = 0;
    // Inclusive ranges: the header, then the data, of each 29-byte fragment, starting at 0, 29 and
    // 58.
    for (const auto& [from, to] :
         {std::pair{0, 15}, {16, 28}, {29, 44}, {45, 57}, {58, 73}, {74, 86}}) {
        expected += Hash32::compute(view.subspan(from, to - from + 1));
    }
    EXPECT_EQ(Session::calculate_payload_hash(pf::BLOB_FRAGMENTS, body), expected);
    EXPECT_NE(expected, Hash32::compute(body));  // a walk that hashes the whole run differs
}

TEST(BuildPacketBytes, CleartextBuilderMatchesTheWorkedExample) {
    PacketHeader header = header_of(5, pf::ACK_SEQUENCE);
    header.id = 0x0123;
    // The cleartext builder sets size to 4 and checksum to the header checksum plus the payload
    // hash, 0xBAF1B209 + 0x00040006 = 0xBAF5B20F, and leaves the flags as given.
    const auto datagram = Session::build_cleartext_control_packet_bytes(header, hex("06000000"));
    ASSERT_TRUE(datagram);
    EXPECT_EQ(hex_list(*datagram), hex_list(hex("05000000"
                                                "00400000"
                                                "0FB2F5BA"
                                                "2301"
                                                "0000"
                                                "0400"
                                                "0000"
                                                "06000000")));
    EXPECT_EQ(header.size, 4);
    EXPECT_EQ(header.checksum, 0xBAF5B20Fu);
    EXPECT_EQ(header.flags, pf::ACK_SEQUENCE);
}

TEST(BuildPacketBytes, GeneralBuilderPiggybacksTheLastServerSequence) {
    Session session = Session::new_test();
    SessionPeer::has_server_sequence(session) = true;
    SessionPeer::last_server_sequence(session) = 7;
    PacketHeader header = header_of(3, 0);
    header.id = 0x0123;
    // Once a server sequence has been seen, the builder adds ACK_SEQUENCE and writes 7 ahead of
    // the caller's four bytes, so size becomes 8.
    const auto datagram = session.build_packet_bytes(header, hex("01020304"));
    ASSERT_TRUE(datagram);
    EXPECT_EQ(hex_list(*datagram), hex_list(hex("03000000"
                                                "00400000"
                                                "12B2F5BA"
                                                "2301"
                                                "0000"
                                                "0800"
                                                "0000"
                                                "07000000"
                                                "01020304")));
    EXPECT_EQ(header.flags, pf::ACK_SEQUENCE);
    EXPECT_EQ(header.size, 8);
    EXPECT_EQ(header.checksum, 0xBAF5B212u);
}

TEST(BuildPacketBytes, CallerAckFlagGetsTheValueEvenWithoutAServerSequence) {
    Session session = Session::new_test();
    SessionPeer::last_server_sequence(session) = 0x01020304;
    PacketHeader header = header_of(3, pf::ACK_SEQUENCE);
    // The caller's flag alone makes the builder write last_server_sequence, even though
    // has_server_sequence is false.
    const auto datagram = session.build_packet_bytes(header, hex("AABB"));
    ASSERT_TRUE(datagram);
    EXPECT_EQ(hex_list(body_of(*datagram)), "[04, 03, 02, 01, AA, BB]");
}

TEST(BuildPacketBytes, AckGoesAfterTheSectionsThatPrecedeItInTheCallersPayload) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        Bytes payload;
        Bytes body;
    };
    // Sections that come before the ack slot stay ahead of it; TIME_SYNC comes after it, so the
    // ack is written first there.
    const Case cases[] = {
        {"leading section", pf::LEADING_SECTION,
         hex("1111111111111111"
             "EE"),
         hex("1111111111111111"
             "2A000000"
             "EE")},
        {"retransmit request list", pf::REQUEST_RETRANSMIT,
         hex("02000000"
             "05000000"
             "06000000"
             "EE"),
         hex("02000000"
             "05000000"
             "06000000"
             "2A000000"
             "EE")},
        {"leading section and refusal list", pf::LEADING_SECTION | pf::REJECT_RETRANSMIT,
         hex("2222222222222222"
             "01000000"
             "09000000"),
         hex("2222222222222222"
             "01000000"
             "09000000"
             "2A000000")},
        {"other sections follow the ack", pf::TIME_SYNC, hex("0000000000000040"),
         hex("2A000000"
             "0000000000000040")},
    };
    for (const Case& c : cases) {
        Session session = Session::new_test();
        SessionPeer::has_server_sequence(session) = true;
        SessionPeer::last_server_sequence(session) = 42;
        PacketHeader header = header_of(3, c.flags);
        const auto datagram = session.build_packet_bytes(header, c.payload);
        ASSERT_TRUE(datagram) << c.name;
        EXPECT_EQ(hex_list(body_of(*datagram)), hex_list(c.body)) << c.name;
        // A receiver finds the acknowledgement where the flags say it is.
        const OptionalHeaderCursor cursor{body_of(*datagram), header.flags};
        const auto offset = cursor.find_flag_offset(pf::ACK_SEQUENCE);
        if (offset && *offset + 4 <= body_of(*datagram).size()) {
            EXPECT_EQ(load_u32(body_of(*datagram).data() + *offset), 42u) << c.name;
        } else {
            ADD_FAILURE() << c.name << ": acknowledgement not where the flags put it";
        }
    }
}

TEST(BuildPacketBytes, MasksWithSuccessiveClientKeys) {
    constexpr std::uint32_t kSeed = 0x12345678;
    Session session = Session::new_test();
    // With a client keystream present, every built packet is masked.
    SessionPeer::c2s_isaac(session).emplace(kSeed);
    Isaac reference(kSeed);
    for (int round = 0; round < 2; ++round) {
        PacketHeader header = header_of(10, pf::BLOB_FRAGMENTS);
        header.id = 123;
        const Bytes payload = fragment(1, 1, 0, hex("112233"));
        const auto datagram = session.build_packet_bytes(header, payload);
        ASSERT_TRUE(datagram);
        // ENCRYPTED_CHECKSUM is added to the caller's flags.
        EXPECT_EQ(header.flags, pf::BLOB_FRAGMENTS | pf::ENCRYPTED_CHECKSUM);
        const std::uint32_t payload_hash =
            Session::calculate_payload_hash(header.flags, payload).value();
        // Masked checksum: the header checksum plus the payload hash XOR the current key, with the
        // payload hash taken under the final flags.
        EXPECT_EQ(header.checksum,
                  header.calculate_checksum() + (payload_hash ^ reference.current_key()))
            << "round " << round;
        EXPECT_EQ(load_u32(datagram->data() + 8), header.checksum);
        // Each packet uses one key, so after two rounds the session's stream matches a reference
        // advanced twice.
        reference.consume_key();
    }
    EXPECT_EQ(SessionPeer::c2s_isaac(session)->current_key(), reference.current_key());
}

TEST(BuildPacketBytes, ConnectionSetupPacketsGetNeitherAckNorMask) {
    // For these three flags no ack is added, the checksum stays unmasked and no key is used, even
    // with a server sequence and a keystream present.
    for (const std::uint32_t flag :
         {pf::REMAINDER_SECTION, pf::CONNECT_REQUEST, pf::CONNECT_RESPONSE}) {
        Session session = Session::new_test();
        SessionPeer::has_server_sequence(session) = true;
        SessionPeer::c2s_isaac(session).emplace(99);
        const std::uint32_t key_before = SessionPeer::c2s_isaac(session)->current_key();
        PacketHeader header = header_of(1, flag);
        const Bytes cookie = hex("0807060504030201");
        const auto datagram = session.build_packet_bytes(header, cookie);
        ASSERT_TRUE(datagram);
        EXPECT_EQ(header.flags, flag);
        EXPECT_EQ(body_of(*datagram).size(), 8u);
        EXPECT_EQ(header.checksum, header.calculate_checksum() +
                                       Session::calculate_payload_hash(flag, cookie).value());
        EXPECT_EQ(SessionPeer::c2s_isaac(session)->current_key(), key_before);
    }
}

TEST(BuildPacketBytes, BodiesBeyondSixteenBitsAreRefused) {
    const std::string too_large = "packet payload too large: 65536 bytes exceeds u16::MAX";
    struct Case {
        const char* name;
        bool piggyback;
        std::size_t payload;
        bool fits;
    };
    // The body limit is 65535 bytes; the four ack bytes count toward it, so 65531 is the largest
    // payload when an ack is added.
    const Case cases[] = {
        {"largest body", false, 65535, true},
        {"one byte over", false, 65536, false},
        {"largest with ack", true, 65531, true},
        {"ack pushes it over", true, 65532, false},
    };
    for (const Case& c : cases) {
        Session session = Session::new_test();
        SessionPeer::has_server_sequence(session) = c.piggyback;
        SessionPeer::c2s_isaac(session).emplace(5);
        const std::uint32_t key_before = SessionPeer::c2s_isaac(session)->current_key();
        PacketHeader header = header_of(2, 0);
        const auto datagram = session.build_packet_bytes(header, Bytes(c.payload, 0));
        EXPECT_EQ(datagram.has_value(), c.fits) << c.name;
        if (c.fits) {
            // A 20-byte header plus the full 65535-byte body.
            EXPECT_EQ(datagram->size(), 20u + 65535u) << c.name;
            EXPECT_EQ(header.size, 65535) << c.name;
        } else {
            EXPECT_EQ(datagram.error().message, too_large) << c.name;
            // A refused build leaves the keystream untouched.
            EXPECT_EQ(SessionPeer::c2s_isaac(session)->current_key(), key_before) << c.name;
        }
    }
    PacketHeader header;
    // The cleartext builder applies the same limit and gives the same message.
    EXPECT_TRUE(Session::build_cleartext_control_packet_bytes(header, Bytes(65535, 0)));
    const auto refused = Session::build_cleartext_control_packet_bytes(header, Bytes(65536, 0));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, too_large);
}

}  // namespace
}  // namespace korvane::session
