#pragma once
// The property storage of one world object.

#include <cstdint>
#include <map>
#include <string>

namespace korvane::common {

// Seven maps, each ordered by its u32 property key. Records write some of them as property
// tables; which ones, and with which bucket count, is up to each record.
struct WorldObjectProperties {
    std::map<std::uint32_t, std::int32_t> ints;
    std::map<std::uint32_t, std::int64_t> int64s;
    std::map<std::uint32_t, double> floats;
    std::map<std::uint32_t, bool> bools;
    std::map<std::uint32_t, std::string> strings;  // UTF-8
    std::map<std::uint32_t, std::uint32_t> data_ids;
    std::map<std::uint32_t, std::uint32_t> instance_ids;

    friend bool operator==(const WorldObjectProperties&, const WorldObjectProperties&) = default;
};

}  // namespace korvane::common
