#include "scenarios.hpp"

namespace korvane::selfcheck {
namespace {

constexpr const char* kOptionalHeader = "selfcheck/optional_header_scenarios.cpp";

constexpr Scenario kScenarios[] = {
    {"optional_header_tests", "test_find_time_sync_offset", kOptionalHeader,
     &test_find_time_sync_offset},
    {"optional_header_tests", "test_payload_offset_skips_connect_request", kOptionalHeader,
     &test_payload_offset_skips_connect_request},
    {"optional_header_tests", "test_payload_offset_with_multiple_headers", kOptionalHeader,
     &test_payload_offset_with_multiple_headers},
};

}  // namespace

std::span<const Scenario> scenario_table() { return kScenarios; }

}  // namespace korvane::selfcheck
