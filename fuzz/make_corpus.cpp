// Writes the seed corpora: well-formed inputs for each harness, one file per seed, under the
// directory given as the only argument (<dir>/<harness>/<name>).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "korvane/protocol/messages/transport.hpp"
#include "server_packets.hpp"

namespace {

using namespace korvane;
using fuzz::fragment;
using fuzz::server_packet;
using protocol::PacketHeader;
namespace pf = protocol::packet_flags;

// Files land at root/harness/name; an existing file of that name is overwritten, and the temporary
// stream closes at the end of the statement.
void write(const std::filesystem::path& root, const std::string& harness, const std::string& name,
           const Bytes& bytes) {
    const auto dir = root / harness;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies the characters without the terminating NUL, so "hello" gives five bytes.
Bytes text(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }

// The concatenation of `parts`.
Bytes body(std::initializer_list<ByteView> parts) {
    Bytes out;
    for (const ByteView part : parts) put_bytes(out, part);
    return out;
}

Bytes u32s(std::initializer_list<std::uint32_t> values) {
    Bytes out;
    for (const std::uint32_t v : values) put_u32(out, v);
    return out;
}

// A flags word followed by a body: the wire-records input.
Bytes flags_and_body(std::uint32_t flags, const Bytes& b) {
    Bytes out = u32s({flags});
    put_bytes(out, b);
    return out;
}

// Script entry of the receive-path input: source byte, clock step, u16 length, datagram.
void script(Bytes& out, const Bytes& datagram, std::uint8_t source, std::uint8_t step = 1) {
    // Matches what the receive-path harness reads for each datagram; the step counts 50 ms units,
    // so the default moves the clock 50 ms and a step of 30 moves it 1500 ms.
    put_u8(out, source);
    put_u8(out, step);
    put_u16(out, static_cast<std::uint16_t>(datagram.size()));
    put_bytes(out, datagram);
}

// Source bytes for script: bits 0-1 pick the port (0 login, 2 activation) and bits 2-3 the seal (1
// plain, 2 masked); bits 4-7 stay 0, so a masked datagram uses the key at the head.
constexpr std::uint8_t kPlainFromLogin = 1 << 2;
constexpr std::uint8_t kMaskedFromLogin = 2 << 2;
constexpr std::uint8_t kMaskedFromActivation = 2 | (2 << 2);

// Mirrors the harness's first ten bytes: mode byte (bit 0 handshake), server seed, client seed,
// then the call pattern, where set bit i makes call i mod 8 a recv_packet.
Bytes receive_header(bool handshake, std::uint8_t pattern) {
    Bytes out;
    put_u8(out, handshake ? 1 : 0);
    put_u32(out, 0x01020304);  // server seed
    put_u32(out, 0x0A0B0C0D);  // client seed
    put_u8(out, pattern);
    return out;
}

Bytes message_packet(std::uint32_t sequence, std::uint32_t flags, const Bytes& sections,
                     const Bytes& fragments) {
    // BLOB_FRAGMENTS is always added and section bytes precede fragments; the plain seal from
    // server_packet is redone on delivery when the script entry asks for a mask.
    return server_packet(PacketHeader{.sequence = sequence, .flags = flags | pf::BLOB_FRAGMENTS},
                         body({sections, fragments}));
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with 2 unless the corpus directory is the only argument.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus-dir>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const Bytes hello = text("hello");
    // one is a whole message (sequence 10, count 1); two is message 11 split into two fragments.
    const Bytes one = fragment(10, 1, 0, hello);
    const Bytes two = body({fragment(11, 2, 0, text("first ")), fragment(11, 2, 1, text("second"))});

    // Records, sections and the payload hash.
    write(root, "wire_records", "single_fragment", flags_and_body(pf::BLOB_FRAGMENTS, one));
    write(root, "wire_records", "sections_and_fragments",
          flags_and_body(pf::ACK_SEQUENCE | pf::TIME_SYNC | pf::ECHO_REQUEST | pf::BLOB_FRAGMENTS,
                         body({u32s({5, 0, 0x408F4000, 9}), two})));
    write(root, "wire_records", "retransmit_lists",
          flags_and_body(pf::REQUEST_RETRANSMIT | pf::REJECT_RETRANSMIT | pf::ACK_SEQUENCE,
                         u32s({2, 3, 4, 1, 7, 9})));
    write(root, "wire_records", "connect_request",
          fuzz::connect_request_packet(0x01020304, 0x0A0B0C0D));

    // The receive path: a handshake, then masked sequenced traffic.
    {
        // The handshake flag makes the harness put the connect request first; sequence 5 then
        // arrives before 4 after a 1500 ms step, and message 12 is split across packets 3 and 4.
        Bytes in = receive_header(true, 0);
        script(in, message_packet(2, 0, {}, one), kMaskedFromActivation);
        script(in, message_packet(3, 0, {}, body({fragment(12, 2, 0, hello)})), kMaskedFromLogin);
        script(in, message_packet(5, pf::ECHO_REQUEST, u32s({77}), one), kMaskedFromLogin, 30);
        script(in, message_packet(4, 0, {}, body({fragment(12, 2, 1, hello)})), kMaskedFromLogin);
        // A bare acknowledgement with no fragments, built without message_packet.
        script(in, server_packet(PacketHeader{.sequence = 0, .flags = pf::ACK_SEQUENCE}, u32s({3})),
               kMaskedFromLogin);
        write(root, "receive_path", "handshake_then_traffic", in);
    }
    {
        // Pattern 0x22 sets bits 1 and 5, so calls 1, 5, 9, 13 and so on use recv_packet.
        Bytes in = receive_header(true, 0x22);
        script(in, message_packet(2, pf::TIME_SYNC, u32s({0, 0x408F4000}), two), kMaskedFromActivation);
        script(in, server_packet(PacketHeader{.sequence = 3, .flags = pf::REQUEST_RETRANSMIT},
                                 u32s({2, 2, 3})),
               kMaskedFromLogin | (1 << 4));
        script(in, message_packet(3, 0, {}, one), kMaskedFromLogin, 25);
        write(root, "receive_path", "retransmit_request_and_skipped_key", in);
    }
    {
        // Without the handshake no server-to-client stream exists, so these use plain checksums;
        // sequences come as 2, 4, 3.
        Bytes in = receive_header(false, 0);
        script(in, message_packet(2, 0, {}, one), kPlainFromLogin);
        script(in, message_packet(4, 0, {}, one), kPlainFromLogin);
        script(in, message_packet(3, 0, {}, two), kPlainFromLogin);
        write(root, "receive_path", "plain_before_handshake", in);
    }

    // Reassembly and the cache: fragments out of order, a count change, offers and acks.
    write(root, "buffers", "fragments",
          Bytes{0x04 | 0x20, 0x03, 'a', 'b', 0x04 | 0x20, 0x0B, 'c', 'd', 0x08, 0x01,
                0x04 | 0x40, 0x0A, 'x', 'y', 'z', 'w'});
    write(root, "buffers", "offers_and_acks",
          Bytes{2, 0x00, 0x01, 0xFF, 2, 0x00, 0x02, 0xFF, 2, 0x00, 0x03, 0x40, 1, 5, 0, 0, 0, 1,
                1, 6, 0, 0, 0, 0, 3, 0x80, 0x01, 0, 0, 3, 0x00, 0x03, 0, 0});

    // The keystream: keys ahead, behind and at the head.
    write(root, "keystream", "ahead_then_behind",
          Bytes{4, 3, 2, 1, 0, 5, 1, 2, 0, 0, 3, 0, 0, 200, 1, 150, 2, 0});
    write(root, "keystream", "fill_the_window",
          Bytes{0, 0, 0, 0, 0, 255, 0, 255, 4, 255, 1, 100, 1, 254, 3, 0});
    return 0;
}
