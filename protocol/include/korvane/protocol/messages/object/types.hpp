#pragma once
// Object records: the model data of an object's appearance, the profiles that an
// identify-object response may carry, and the top-level notices about one object (deletion,
// parenting, pickup, state) and the updates of its properties.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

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

// An object that is deleted: its object id.
struct ObjectDeleteData {
    common::Guid object_id{};

    void pack(Bytes& out) const;
};

// Asks for an object's description to be sent: its object id.
struct ForceObjectDescSendData {
    common::Guid object_id{};

    void pack(Bytes& out) const;
};

// An object placed on a parent: four u32 values and two u16 values.
struct ParentEventData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint32_t value_c = 0;
    std::uint32_t value_d = 0;
    std::uint16_t short_a = 0;
    std::uint16_t short_b = 0;

    void pack(Bytes& out) const;
};

// An object picked up: its object id and a one-byte value (written widened to u32).
struct PickupEventData {
    common::Guid object_id{};
    std::uint8_t byte_value = 0;

    void pack(Bytes& out) const;
};

// A new object state: two u32 values and two u16 values.
struct SetStateData {
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::uint16_t short_a = 0;
    std::uint16_t short_b = 0;

    void pack(Bytes& out) const;
};

// An update of one property: the property's key and its new value. The private form writes the
// leading byte (one byte), the key and the value; the public form writes the object id between
// the leading byte and the key. Values are written as i32, i64, f64, u32 0 or 1 for a bool, and
// u32.
template <class Value>
struct PropertyUpdate {
    std::uint8_t leading_byte = 0;
    common::Guid object_id{};  // written by the public form only
    std::uint32_t key = 0;
    Value value{};

    void pack_private(Bytes& out) const;
    void pack_public(Bytes& out) const;
};

extern template struct PropertyUpdate<std::int32_t>;
extern template struct PropertyUpdate<std::int64_t>;
extern template struct PropertyUpdate<double>;
extern template struct PropertyUpdate<bool>;
extern template struct PropertyUpdate<std::uint32_t>;

using UpdatePropertyInt = PropertyUpdate<std::int32_t>;
using UpdatePropertyInt64 = PropertyUpdate<std::int64_t>;
using UpdatePropertyFloat = PropertyUpdate<double>;
using UpdatePropertyBool = PropertyUpdate<bool>;
using UpdatePropertyDataId = PropertyUpdate<std::uint32_t>;
// An instance-id property update has the same wire form as a data-id one.
using UpdatePropertyInstanceId = UpdatePropertyDataId;

// An update of one string property, holding two u32 ids. The private form writes the leading
// byte (one byte) and `first_id`; the public form writes the leading byte, `first_id`, then
// `second_id`. Both then pad to 4 on the whole buffer and write the text, which pads again.
struct UpdatePropertyString {
    std::uint8_t leading_byte = 0;
    std::uint32_t first_id = 0;
    std::uint32_t second_id = 0;  // written by the public form only
    std::string text{};

    void pack_private(Bytes& out) const;
    void pack_public(Bytes& out) const;
};

}  // namespace korvane::protocol
