/*
 * Registers every scenario function under a suite, a name and a source path, and exposes the
 * registrations as one read-only span. The order of the entries is the order callers see.
 */
#include "scenarios.hpp"

namespace korvane::selfcheck {
namespace {

// These suite names form the first half of the registered name "suite.name".
// "optional_header_tests" sorts before "session_tests", which keeps the table's order consistent.
constexpr const char* kOptionalHeader = "optional_header_tests";
constexpr const char* kSession = "session_tests";

// The name is produced by stringizing the identifier, and the path by string-literal
// concatenation, so `file` must be a literal. For example, KV_SCENARIO(kSession,
// "limit_scenarios.cpp", test_payload_offset_handshake) yields {"session_tests",
// "test_payload_offset_handshake", "selfcheck/limit_scenarios.cpp",
// &test_payload_offset_handshake}. Taking &name needs the function declared in scenarios.hpp. A
// new entry goes at its sorted place by full name.
#define KV_SCENARIO(suite, file, name) {suite, #name, "selfcheck/" file, &name}

// Sorted by full name, the optional-header scenarios first.
constexpr Scenario kScenarios[] = {
    KV_SCENARIO(kOptionalHeader, "optional_header_scenarios.cpp", test_find_time_sync_offset),
    KV_SCENARIO(kOptionalHeader, "optional_header_scenarios.cpp", test_payload_offset_skips_connect_request),
    KV_SCENARIO(kOptionalHeader, "optional_header_scenarios.cpp", test_payload_offset_with_multiple_headers),
    KV_SCENARIO(kSession, "delivery_scenarios.cpp", test_ack_sequence_prunes_cached_packets),
    KV_SCENARIO(kSession, "limit_scenarios.cpp", test_build_cleartext_control_packet_rejects_payloads_larger_than_u16),
    KV_SCENARIO(kSession, "limit_scenarios.cpp", test_build_packet_bytes_rejects_payloads_larger_than_u16),
    KV_SCENARIO(kSession, "handshake_scenarios.cpp", test_connect_response_parses_cookie_from_optional_header_offset),
    KV_SCENARIO(kSession, "checksum_scenarios.cpp", test_echo_response_hash_size),
    KV_SCENARIO(kSession, "checksum_scenarios.cpp", test_encrypted_checksum_xor_logic),
    KV_SCENARIO(kSession, "delivery_scenarios.cpp", test_first_server_packet_sequence_two_does_not_request_retransmit),
    KV_SCENARIO(kSession, "handshake_scenarios.cpp", test_handshake_request_rejects_activation_port_overflow),
    KV_SCENARIO(kSession, "handshake_scenarios.cpp", test_handshake_response_is_scheduled_and_flushed_outside_recv),
    KV_SCENARIO(kSession, "delivery_scenarios.cpp", test_multi_fragment_packet_unaligned),
    KV_SCENARIO(kSession, "retransmit_scenarios.cpp", test_out_of_order_server_packet_requests_retransmit),
    KV_SCENARIO(kSession, "handshake_scenarios.cpp", test_packets_from_activation_port_are_accepted_after_handshake_request),
    KV_SCENARIO(kSession, "handshake_scenarios.cpp", test_packets_from_login_port_are_accepted_until_activation_port_is_confirmed),
    KV_SCENARIO(kSession, "checksum_scenarios.cpp", test_payload_hash_blobs),
    KV_SCENARIO(kSession, "checksum_scenarios.cpp", test_payload_hash_handshake),
    KV_SCENARIO(kSession, "checksum_scenarios.cpp", test_payload_hash_multi_fragment_unaligned_matches_wire_layout),
    KV_SCENARIO(kSession, "limit_scenarios.cpp", test_payload_offset_handshake),
    KV_SCENARIO(kSession, "delivery_scenarios.cpp", test_piggybacked_ack_still_queues_ack_for_ordered_packet),
    KV_SCENARIO(kSession, "delivery_scenarios.cpp", test_queued_ack_uses_latest_client_sequence_when_flushed),
    KV_SCENARIO(kSession, "limit_scenarios.cpp", test_read_sequence_list_rejects_oversized_count),
    KV_SCENARIO(kSession, "retransmit_scenarios.cpp", test_request_retransmit_sends_cached_packet),
    KV_SCENARIO(kSession, "retransmit_scenarios.cpp", test_retransmit_uses_cached_packet_with_piggybacked_ack),
    KV_SCENARIO(kSession, "retransmit_scenarios.cpp", test_send_request_retransmit_wraps_sequence_window),
    KV_SCENARIO(kSession, "retransmit_scenarios.cpp", test_single_packet_gap_requests_retransmit),
    KV_SCENARIO(kSession, "delivery_scenarios.cpp", test_wrapped_server_sequence_zero_is_processed_as_expected),
};

#undef KV_SCENARIO

}  // namespace

// The span covers a static constexpr array, so it stays valid for the whole program. Its length
// comes from the array: 28 entries.
std::span<const Scenario> scenario_table() { return kScenarios; }

}  // namespace korvane::selfcheck
