#pragma once
// The session's loggers, one per module. Each is created once (thread-safe), writes to stderr
// and starts at warning level unless the spdlog registry was configured for it beforehand
// (for example by spdlog::cfg::load_env_levels()).
//
// Call sites check should_log() before building costly arguments such as hex dumps.

#include <spdlog/logger.h>

namespace korvane::session::log {

inline constexpr const char* kApiName = "korvane_session::session::api";
inline constexpr const char* kSendName = "korvane_session::session::send";
inline constexpr const char* kReceiveName = "korvane_session::session::receive";
inline constexpr const char* kAuthName = "korvane_session::session::auth";
inline constexpr const char* kReliabilityName = "korvane_session::session::reliability";

// Construction and socket set-up.
spdlog::logger& api();
// Outbound datagrams and fragment reassembly.
spdlog::logger& send();
// Inbound intake, checksums and ordering.
spdlog::logger& receive();
// The handshake.
spdlog::logger& auth();
// Retransmission in both directions.
spdlog::logger& reliability();

}  // namespace korvane::session::log
