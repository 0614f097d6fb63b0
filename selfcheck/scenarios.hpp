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

// optional_header_tests
void test_find_time_sync_offset();
void test_payload_offset_skips_connect_request();
void test_payload_offset_with_multiple_headers();

}  // namespace korvane::selfcheck
