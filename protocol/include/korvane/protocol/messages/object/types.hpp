#pragma once
// Object records nested in larger messages: the model data of an object's appearance and the
// profiles that an identify-object response may carry.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// The model data of an object. With the list marker it packs the lengths of three lists (one
// byte each), the first list's base id when that list is not empty (00 00 when absent), and the
// entries; with any other marker it packs the marker and its three raw bytes instead. Always
// ends padded to 4 on the whole buffer. Refuses a list of more than 255 entries.
struct ModelData {
    // The marker that announces the three lists.
    static constexpr std::uint8_t kListMarker = 0x11;

    // An id (packed against 0x04000000) and two bytes; written id, value_a, value_b.
    struct FirstListEntry {
        std::uint32_t id = 0;
        std::uint8_t value_a = 0;
        std::uint8_t value_b = 0;
    };
    // A byte and two ids (each packed against 0x05000000); written in that order.
    struct SecondListEntry {
        std::uint8_t value = 0;
        std::uint32_t id_a = 0;
        std::uint32_t id_b = 0;
    };
    // An id (packed against 0x01000000) and a byte; written byte first.
    struct ThirdListEntry {
        std::uint32_t id = 0;
        std::uint8_t value = 0;
    };

    std::uint8_t marker = kListMarker;
    std::array<std::uint8_t, 3> raw_bytes{};  // written instead of the lists without the marker
    std::optional<std::uint32_t> first_list_base;  // packed against 0x04000000
    std::vector<FirstListEntry> first_list;
    std::vector<SecondListEntry> second_list;
    std::vector<ThirdListEntry> third_list;

    void pack(Bytes& out) const;
};

// Eight 4-byte values.
struct ArmorProfile {
    std::array<float, 8> values{};

    void pack(Bytes& out) const;
};

// Three u32 values, then ten more when the block is present, then two u16 values when the pair
// is present.
struct CreatureProfile {
    std::array<std::uint32_t, 3> values{};
    std::optional<std::array<std::uint32_t, 10>> block;
    std::optional<std::array<std::uint16_t, 2>> pair;

    void pack(Bytes& out) const;
};

// Four u32 values, five 8-byte values and a final u32.
struct WeaponProfile {
    std::array<std::uint32_t, 4> values{};
    std::array<double, 5> wide_values{};
    std::uint32_t last_value = 0;

    void pack(Bytes& out) const;
};

// Three u32 values.
struct HookProfile {
    std::array<std::uint32_t, 3> values{};

    void pack(Bytes& out) const;
};

// Nine u32 values.
struct ArmorLevels {
    std::array<std::uint32_t, 9> values{};

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
