#pragma once
// Object events sent to the client.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"
#include "korvane/common/properties/storage.hpp"
#include "korvane/protocol/messages/object/types.hpp"

namespace korvane::protocol {

// The answer to a request to examine an object: its id, a flags word, a one-byte value (as u32),
// the property tables and u32 list that the flags announce, then whichever profiles, pairs and
// armor levels are present (their presence alone decides; no flag bit is needed). Instance-id
// properties are never written; nothing is padded. Refuses a property table of 65,536 entries
// or more.
struct IdentifyObjectResponseEventData {
    // Flag bits that announce the property tables and the value list.
    static constexpr std::uint32_t kIntProperties = 0x0001;
    static constexpr std::uint32_t kBoolProperties = 0x0002;
    static constexpr std::uint32_t kFloatProperties = 0x0004;
    static constexpr std::uint32_t kStringProperties = 0x0008;
    static constexpr std::uint32_t kValueList = 0x0010;
    static constexpr std::uint32_t kDataIdProperties = 0x1000;
    static constexpr std::uint32_t kInt64Properties = 0x2000;

    // A u16 and a second u16 written as 0 when absent.
    struct ValuePair {
        std::uint16_t value_a = 0;
        std::optional<std::uint16_t> value_b;

        void pack(Bytes& out) const;
    };

    common::Guid object_id;
    std::uint32_t flags = 0;
    std::uint8_t byte_value = 0;
    common::WorldObjectProperties properties;
    std::vector<std::uint32_t> values;
    std::optional<ArmorProfile> armor_profile;
    std::optional<CreatureProfile> creature_profile;
    std::optional<WeaponProfile> weapon_profile;
    std::optional<HookProfile> hook_profile;
    std::array<std::optional<ValuePair>, 3> pairs;
    std::optional<ArmorLevels> armor_levels;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
