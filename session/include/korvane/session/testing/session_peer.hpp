/*
 * Each accessor's `auto&` deduces a reference to the member itself, so a test can read a Session's
 * private state or overwrite it in place before it calls the public methods. Writing a field this
 * way skips the bookkeeping the Session's own methods do. For example, changing
 * next_client_sequence leaves the sequences of already queued control packets as they were.
 */
#pragma once
// For tests only: reaches the private fields of a Session by their names, for example
// `SessionPeer::last_server_sequence(session) = 6;`. Production code never includes this.

#include "korvane/session/session.hpp"

namespace korvane::session {

// This compiles only because Session names SessionPeer as a friend. A private field added to or
// renamed in Session needs a matching accessor here.
class SessionPeer {
  public:
    static auto& pending_control_packets(Session& s) { return s.pending_control_packets; }
    static auto& last_receive_at(Session& s) { return s.last_receive_at; }
    static auto& last_send_at(Session& s) { return s.last_send_at; }
    static auto& last_retransmit_request_at(Session& s) { return s.last_retransmit_request_at; }
    static auto& server_addr(Session& s) { return s.server_addr; }
    static auto& expected_source(Session& s) { return s.expected_source; }
    static auto& activation_addr(Session& s) { return s.activation_addr; }
    // This is a reference to the owning pointer, so a test can put in its own Transport, and the
    // session then owns and destroys it.
    static auto& transport(Session& s) { return s.transport; }
    static auto& fragment_buffers(Session& s) { return s.fragment_buffers; }
    static auto& c2s_isaac(Session& s) { return s.c2s_isaac; }
    static auto& s2c_isaac(Session& s) { return s.s2c_isaac; }
    static auto& cookie(Session& s) { return s.cookie; }
    static auto& out_of_order_packets(Session& s) { return s.out_of_order_packets; }
    // Only the cache object is exposed, so changes still go through offer and acknowledge, which
    // keep the cache's capacity and eligibility rules.
    static auto& cached_packets(Session& s) { return s.cached_packets; }
    static auto& bytes_received(Session& s) { return s.bytes_received; }
    static auto& bytes_sent(Session& s) { return s.bytes_sent; }
    static auto& next_client_sequence(Session& s) { return s.next_client_sequence; }
    static auto& last_server_sequence(Session& s) { return s.last_server_sequence; }
    static auto& capture(Session& s) { return s.capture; }
    static auto& client_id(Session& s) { return s.client_id; }
    static auto& has_server_sequence(Session& s) { return s.has_server_sequence; }
};

}  // namespace korvane::session
