/*
 * Helpers the session scenarios use to build endpoints from text, pick a retransmit request out of
 * what the session sent and decode its sequence list. Each helper calls abort_scenario on input it
 * cannot handle instead of returning an error.
 */
#include "scenario_support.hpp"

#include <charconv>

namespace korvane::selfcheck {

Endpoint parse_endpoint(std::string_view text) {
    // Splitting at the last colon keeps IPv6 colons in the host part. For example, "[::1]:9000"
    // splits into "[::1]" and "9000".
    const auto colon = text.rfind(':');
    std::uint16_t port = 0;
    if (colon == std::string_view::npos) abort_scenario("malformed address");
    const auto port_text = text.substr(colon + 1);
    const auto parsed = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    std::error_code error;
    auto host = text.substr(0, colon);
    // Any host that starts with '[' loses its first and last characters, so "[::1]" becomes "::1"
    // before make_address sees it.
    if (host.size() >= 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
    const auto address = asio::ip::make_address(std::string(host), error);
    // The port and the address are both parsed before either result is checked. A port above 65535
    // makes from_chars report an error, so it aborts here.
    if (parsed.ec != std::errc{} || error) abort_scenario("malformed address");
    return Endpoint(address, port);
}

Endpoint server_endpoint() { return parse_endpoint("127.0.0.1:9000"); }

Bytes find_retransmit_request(const std::vector<Bytes>& sent) {
    for (const auto& packet : sent) {
        // Only the header flags are tested, and the first matching packet in send order wins.
        if (unpack_header(packet).flags & pf::REQUEST_RETRANSMIT) return packet;
    }
    abort_scenario("missing retransmit request packet");
}

std::vector<std::uint32_t> request_list(const Bytes& request) {
    // The list is read from the start of the body, just past the fixed header: first the count,
    // then that many 32-bit numbers.
    const ByteView body = ByteView(request).subspan(PacketHeader::kSize);
    std::size_t pos = 0;
    const std::uint32_t count = expect_some(read_u32(body, pos));
    std::vector<std::uint32_t> list;
    for (std::uint32_t i = 0; i < count; ++i) list.push_back(expect_some(read_u32(body, pos)));
    return list;
}

Bytes le32(std::uint32_t value) {
    Bytes out;
    put_u32(out, value);
    return out;
}

}  // namespace korvane::selfcheck
