#pragma once
// Fellowship events: the full state of the fellowship, the update of one member, and leaving.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// One fellowship member: eleven u32 values, the first of which is the member's key in the
// members table, then a text.
struct FellowshipMemberData {
    std::uint32_t key = 0;
    std::array<std::uint32_t, 10> values{};
    std::string text{};

    void pack(Bytes& out) const;
};

// One lock of a fellowship: five u32 values.
struct FellowshipLockData {
    std::array<std::uint32_t, 5> values{};

    void pack(Bytes& out) const;
};

// An entry of a full update's locks table: a text, then its lock.
struct FellowshipLockEntry {
    std::string text{};
    FellowshipLockData lock{};

    void pack(Bytes& out) const;
};

// The whole fellowship. Members are written as a table ordered by (key % 16, key) and the pairs
// as a table ordered by (first % 32, first); the locks keep their stored order. The record's own
// lists are never reordered. Tables of 65,536 or more entries are refused.
struct FellowshipFullUpdateEventData {
    std::vector<FellowshipMemberData> members{};
    std::string text{};
    std::uint32_t value = 0;
    std::array<std::uint8_t, 4> bytes{};  // each written widened to u32
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs{};
    std::vector<FellowshipLockEntry> locks{};

    void pack(Bytes& out) const;
};

// The update of one member, followed by a u32.
struct FellowshipUpdateFellowEventData {
    FellowshipMemberData member{};
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// Leaving the fellowship: one u32.
struct FellowshipQuitEventData {
    std::uint32_t value = 0;

    void pack(Bytes& out) const;
};

// Same wire form as FellowshipQuitEventData: one u32.
using FellowshipDismissEventData = FellowshipQuitEventData;

}  // namespace korvane::protocol
