#pragma once
// Login-phase records outside the character list: the server name, the content check answer
// and the notice that the account is being disconnected.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// The server's name record: two u32 values and a text.
struct ServerNameData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::string text{};

    void pack(Bytes& out) const;
};

// One entry of a content check answer. `count` is written as stored, followed by every value
// of `values`; keeping the two consistent is the caller's job.
struct ContentCheckEntry {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t count = 0;
    std::vector<std::uint32_t> values{};

    void pack(Bytes& out) const;
};

// The answer to a content check: a u32 and a u32-counted list of entries.
struct ContentCheckResponseData {
    std::uint32_t value = 0;
    std::vector<ContentCheckEntry> entries{};

    void pack(Bytes& out) const;
};

// Notice that the account is disconnected: an optional text, left out entirely when absent.
struct BootAccountData {
    std::optional<std::string> text{};

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
