// Uses the installed library: hashes a header and walks its optional sections.
#include <cstdio>

#include <korvane/protocol/messages/transport.hpp>
#include <korvane/session/optional_header.hpp>

int main() {
    korvane::protocol::PacketHeader header;
    header.sequence = 1;
    header.flags = korvane::protocol::packet_flags::CONNECT_RESPONSE;
    header.size = 8;
    const korvane::Bytes body(8, 0);
    const korvane::session::OptionalHeaderCursor cursor{body, header.flags};
    const bool ok = header.calculate_checksum() == 0xBAF970E6 && cursor.payload_offset() == 8;
    std::puts(ok ? "consumer ok" : "consumer: unexpected values");
    return ok ? 0 : 1;
}
