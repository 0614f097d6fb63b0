#pragma once
// The self-check scenarios and the table that registers them.

#include <span>

namespace korvane::selfcheck {

// One entry of the scenario table: registered as `suite.name`.
struct Scenario {
    const char* suite;
    const char* name;
    const char* file;
    void (*body)();
};

// Every scenario, in name order.
std::span<const Scenario> scenario_table();

// optional_header_tests (optional_header_scenarios.cpp)
void test_find_time_sync_offset();
void test_payload_offset_skips_connect_request();
void test_payload_offset_with_multiple_headers();

// session_tests: checksums and payload hashes (checksum_scenarios.cpp)
void test_echo_response_hash_size();
void test_encrypted_checksum_xor_logic();
void test_payload_hash_blobs();
void test_payload_hash_handshake();
void test_payload_hash_multi_fragment_unaligned_matches_wire_layout();

// session_tests: limits and offsets (limit_scenarios.cpp)
void test_build_cleartext_control_packet_rejects_payloads_larger_than_u16();
void test_build_packet_bytes_rejects_payloads_larger_than_u16();
void test_payload_offset_handshake();
void test_read_sequence_list_rejects_oversized_count();

// session_tests: handshake and source addresses (handshake_scenarios.cpp)
void test_connect_response_parses_cookie_from_optional_header_offset();
void test_handshake_request_rejects_activation_port_overflow();
void test_handshake_response_is_scheduled_and_flushed_outside_recv();
void test_packets_from_activation_port_are_accepted_after_handshake_request();
void test_packets_from_login_port_are_accepted_until_activation_port_is_confirmed();

// session_tests: ordered delivery and acknowledgements (delivery_scenarios.cpp)
void test_ack_sequence_prunes_cached_packets();
void test_first_server_packet_sequence_two_does_not_request_retransmit();
void test_multi_fragment_packet_unaligned();
void test_piggybacked_ack_still_queues_ack_for_ordered_packet();
void test_queued_ack_uses_latest_client_sequence_when_flushed();
void test_wrapped_server_sequence_zero_is_processed_as_expected();

// session_tests: retransmission (retransmit_scenarios.cpp)
void test_out_of_order_server_packet_requests_retransmit();
void test_request_retransmit_sends_cached_packet();
void test_retransmit_uses_cached_packet_with_piggybacked_ack();
void test_send_request_retransmit_wraps_sequence_window();
void test_single_packet_gap_requests_retransmit();

}  // namespace korvane::selfcheck
