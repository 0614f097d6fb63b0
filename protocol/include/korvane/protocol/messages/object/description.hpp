#pragma once
// Object description records: an object's placement and optional description blocks, its public
// description, its house restrictions, and the appearance update event.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"
#include "korvane/common/position.hpp"
#include "korvane/protocol/messages/object/types.hpp"

namespace korvane::protocol {

// A version, two values from version 0x10000 on (0 when absent), then a table of u32 pairs in
// stored order behind a u32 header: the entry count in the low 24 bits and, up to version
// 0x10000001, a code for the bucket count in the high 8 bits (0 for none, log2 + 1 otherwise).
// Refuses more than 0xFFFFFF entries and, where the code is written, a bucket count that is not
// a power of two.
struct HouseRestrictionsData {
    struct Entry {
        std::uint32_t key = 0;
        std::uint32_t value = 0;
    };

    std::uint32_t version = 0;
    std::optional<std::uint32_t> value_a;
    std::optional<std::uint32_t> value_b;
    std::uint32_t bucket_count = 0;  // 0 or a power of two
    std::vector<Entry> entries;

    void pack(Bytes& out) const;
};

// The public description of an object, written by `pack_fields` after its owner's fields.
//
// Fields named after a bit (`value_00000002`, `second_value_04` ...) are written only when that
// bit is set in `header_flags` (or, for `second_...`, in `second_header_flags`), as their filler
// (0, the empty text, the packed number 0) when absent; a present value whose bit is clear is not
// written. `second_header_flags` is itself written only under description-flags bit 0x04000000,
// but its bits are tested as stored either way. Ends padded to 4 on the whole buffer.
struct PublicObjectDescription {
    static constexpr std::uint32_t kDataIdBase = 0x06000000;

    std::uint32_t header_flags = 0;
    std::string text;
    std::uint32_t class_id = 0;
    std::uint32_t data_id = kDataIdBase;  // packed against kDataIdBase
    std::uint32_t value = 0;
    std::uint32_t description_flags = 0;
    std::uint32_t second_header_flags = 0;

    std::optional<std::string> text_00000001;
    std::optional<std::uint8_t> value_00000002;
    std::optional<std::uint8_t> value_00000004;
    std::optional<std::uint16_t> value_00000100;
    std::optional<std::uint32_t> value_00000008;
    std::optional<std::uint32_t> value_00000010;
    std::optional<std::uint32_t> value_00000020;
    std::optional<std::uint32_t> value_00080000;
    std::optional<std::uint32_t> value_00000080;
    std::optional<std::uint8_t> value_00000200;
    std::optional<std::uint16_t> value_00000400;
    std::optional<std::uint16_t> value_00000800;
    std::optional<std::uint16_t> value_00001000;
    std::optional<std::uint16_t> value_00002000;
    std::optional<std::uint32_t> value_00004000;
    std::optional<std::uint32_t> value_00008000;
    std::optional<std::uint32_t> value_00010000;
    std::optional<std::uint32_t> value_00020000;
    std::optional<std::uint32_t> value_00040000;
    std::optional<std::uint8_t> value_00100000;
    std::optional<std::uint8_t> value_00800000;
    std::optional<std::uint16_t> value_08000000;
    std::optional<std::uint32_t> value_01000000;
    std::optional<std::uint16_t> value_00200000;
    std::optional<std::uint16_t> value_00400000;
    std::optional<std::uint32_t> value_02000000;
    std::optional<HouseRestrictionsData> house_restrictions;  // bit 0x04000000; nothing when absent
    std::optional<std::uint32_t> value_20000000;
    std::optional<std::uint32_t> value_00000040;
    std::optional<std::uint16_t> value_10000000;
    std::optional<std::uint32_t> data_id_40000000;   // packed against kDataIdBase
    std::optional<std::uint32_t> second_data_id_01;  // packed against kDataIdBase
    std::optional<std::uint32_t> value_80000000;
    std::optional<std::uint32_t> second_value_02;
    std::optional<double> second_value_04;
    std::optional<std::uint32_t> second_value_08;

    void pack_fields(Bytes& out) const;
};

// An object's id, appearance and flags word, the optional blocks the flags announce, nine u16
// counters, padding to 4 and the public description.
//
// Fields named after a bit (`value_0002`, `vector_0004` ...) are written only when that bit is
// set in `flags`, as their filler when absent (0; 1.0 for `value_0080`; an empty byte block or
// pair list writes its length or count 0). `value_20000` is written only when bit 0x10000 is
// clear. Refuses to pack when bit 0x8000 is set without a position, or bit 0x0020 without
// `other_object_id`.
struct ObjectDescriptionData {
    // Three 4-byte values.
    struct Vector {
        float x = 0;
        float y = 0;
        float z = 0;

        void pack(Bytes& out) const;
    };
    // Two u32 values.
    struct ValuePair {
        std::uint32_t value_a = 0;
        std::uint32_t value_b = 0;

        void pack(Bytes& out) const;
    };

    common::Guid object_id;
    ModelData appearance;
    std::uint32_t flags = 0;
    std::uint32_t value = 0;
    Bytes byte_block;                              // bit 0x10000
    std::optional<std::uint8_t> byte_block_value;  // written (as u32) after a non-empty block
    std::optional<std::uint32_t> value_20000;
    std::optional<common::WorldPosition> position;  // bit 0x8000
    std::optional<std::uint32_t> value_0002;
    std::optional<std::uint32_t> value_0800;
    std::optional<std::uint32_t> value_1000;
    std::optional<std::uint32_t> value_0001;
    std::optional<common::Guid> other_object_id;      // bit 0x0020
    std::optional<std::uint32_t> other_object_value;  // bit 0x0020
    std::vector<ValuePair> pairs;                     // bit 0x0040
    std::optional<float> value_0080;
    std::optional<float> value_0100;
    std::optional<float> value_0200;
    std::optional<float> value_40000;
    std::optional<Vector> vector_0004;
    std::optional<Vector> vector_0008;
    std::optional<Vector> vector_0010;
    std::optional<std::uint32_t> value_2000;
    std::optional<float> value_4000;
    std::array<std::uint16_t, 9> counters{};
    PublicObjectDescription description;

    void pack(Bytes& out) const;
};

// An object's id, its appearance and two u16 values.
struct ObjDescEventData {
    common::Guid object_id;
    ModelData appearance;
    std::uint16_t value_a = 0;
    std::uint16_t value_b = 0;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
