/*
 * Serializes object descriptions. ObjectDescriptionData writes its id, appearance, a flags word
 * and a value, then the blocks those flags announce, its u16 counters and padding, and finally its
 * embedded PublicObjectDescription. That description writes fixed fields and then three groups of
 * flag-gated fields. House restrictions write a version-dependent header followed by key/value
 * pairs. Flag bits are tested in wire order rather than numeric order, and a set bit with no
 * stored value still writes a default.
 */
#include "korvane/protocol/messages/object/description.hpp"

#include <fmt/format.h>

#include <bit>

#include "fields.hpp"

namespace korvane::protocol {
namespace {

using object_fields::pack_if_present;

// ---- HouseRestrictionsData ----

constexpr std::uint32_t kLastVersionWithoutValues = 0xFFFF;
// Versions above this write the plain entry count, with no bucket code in the top byte.
constexpr std::uint32_t kLastVersionWithBucketCode = 0x10000001;
// Largest count that fits the 24 bits below the bucket code.
constexpr std::size_t kMaxHouseRestrictionEntries = 0xFFFFFF;

// 0 for no buckets, log2(bucket_count) + 1 for a power of two; refuses any other count.
std::uint32_t bucket_code(std::uint32_t bucket_count) {
    // A count of zero passes this test. For example, 6 reaches refuse_pack while 8 passes.
    if (bucket_count != 0 && !std::has_single_bit(bucket_count)) {
        refuse_pack(
            fmt::format("house restrictions bucket count {} is not a power of two", bucket_count));
    }
    // bit_width gives 0 for 0 and log2 + 1 for a power of two. For example, 8 gives 4.
    return static_cast<std::uint32_t>(std::bit_width(bucket_count));
}

std::uint32_t table_header(const HouseRestrictionsData& house) {
    // The entry count is checked against kMaxHouseRestrictionEntries so that it stays within the
    // low 24 bits.
    const auto count = checked_count<std::uint32_t>(house.entries.size(), "house restrictions",
                                                    kMaxHouseRestrictionEntries);
    if (house.version > kLastVersionWithBucketCode) return count;
    // For example, at version 0x10000001 or below, 5 entries with bucket count 8 give 5 | (4 <<
    // 24) = 0x04000005.
    return count | (bucket_code(house.bucket_count) << 24);
}

// ---- PublicObjectDescription ----

// The fixed fields, up to and including the second header flags word.
void pack_fixed_fields(Bytes& out, const PublicObjectDescription& d) {
    put_u32(out, d.header_flags);
    write_string16(out, d.text);
    write_packed_class_id(out, d.class_id);
    write_packed_data_id(out, d.data_id, PublicObjectDescription::kDataIdBase);
    put_u32(out, d.value);
    put_u32(out, d.description_flags);
    // Padding follows the description flags, ahead of the optional second flags word.
    pad_to_4(out);
    // Bit 0x04000000 of the description flags, not the header flags, decides whether the second
    // flags word is written. pack_closing_fields tests second_header_flags either way.
    if (d.description_flags & 0x04000000) put_u32(out, d.second_header_flags);
}

// The first fifteen fields announced by the header flags, in wire order.
void pack_flagged_fields_a(Bytes& out, const PublicObjectDescription& d) {
    const std::uint32_t f = d.header_flags;
    // Each set bit writes its field, as zero when the value is absent. A clear bit writes nothing
    // even when a value is stored. Widths differ per bit (u8, u16 or u32).
    if (f & 0x00000001) object_fields::write_string16(out, d.text_00000001);
    if (f & 0x00000002) put_u8(out, d.value_00000002.value_or(0));
    if (f & 0x00000004) put_u8(out, d.value_00000004.value_or(0));
    // Bit 0x100 is written between 0x04 and 0x08; this sequence, not bit order, is the layout a
    // reader must follow.
    if (f & 0x00000100) put_u16(out, d.value_00000100.value_or(0));
    if (f & 0x00000008) put_u32(out, d.value_00000008.value_or(0));
    if (f & 0x00000010) put_u32(out, d.value_00000010.value_or(0));
    if (f & 0x00000020) put_u32(out, d.value_00000020.value_or(0));
    // Bit 0x80000 is written here, right after 0x20, well ahead of the other high bits.
    if (f & 0x00080000) put_u32(out, d.value_00080000.value_or(0));
    if (f & 0x00000080) put_u32(out, d.value_00000080.value_or(0));
    if (f & 0x00000200) put_u8(out, d.value_00000200.value_or(0));
    if (f & 0x00000400) put_u16(out, d.value_00000400.value_or(0));
    if (f & 0x00000800) put_u16(out, d.value_00000800.value_or(0));
    if (f & 0x00001000) put_u16(out, d.value_00001000.value_or(0));
    if (f & 0x00002000) put_u16(out, d.value_00002000.value_or(0));
    if (f & 0x00004000) put_u32(out, d.value_00004000.value_or(0));
}

// The next sixteen fields announced by the header flags, in wire order.
void pack_flagged_fields_b(Bytes& out, const PublicObjectDescription& d) {
    const std::uint32_t f = d.header_flags;
    // These fields continue straight on from pack_flagged_fields_a, so the groups must run in that
    // order or every later field lands out of place.
    if (f & 0x00008000) put_u32(out, d.value_00008000.value_or(0));
    if (f & 0x00010000) put_u32(out, d.value_00010000.value_or(0));
    if (f & 0x00020000) put_u32(out, d.value_00020000.value_or(0));
    if (f & 0x00040000) put_u32(out, d.value_00040000.value_or(0));
    if (f & 0x00100000) put_u8(out, d.value_00100000.value_or(0));
    if (f & 0x00800000) put_u8(out, d.value_00800000.value_or(0));
    // Bit 0x08000000 precedes 0x01000000, and 0x00000040 comes near the end of this group.
    if (f & 0x08000000) put_u16(out, d.value_08000000.value_or(0));
    if (f & 0x01000000) put_u32(out, d.value_01000000.value_or(0));
    if (f & 0x00200000) put_u16(out, d.value_00200000.value_or(0));
    if (f & 0x00400000) put_u16(out, d.value_00400000.value_or(0));
    if (f & 0x02000000) put_u32(out, d.value_02000000.value_or(0));
    // Header bit 0x04000000 gates the house restrictions. It is a different word from the
    // description-flags bit with the same value that gates the second flags word.
    if (f & 0x04000000) pack_if_present(out, d.house_restrictions);
    if (f & 0x20000000) put_u32(out, d.value_20000000.value_or(0));
    if (f & 0x00000040) put_u32(out, d.value_00000040.value_or(0));
    if (f & 0x10000000) put_u16(out, d.value_10000000.value_or(0));
    if (f & 0x40000000) {
        // Written through object_fields' packed data id writer with the same base as the fixed
        // data id.
        object_fields::write_packed_data_id(out, d.data_id_40000000,
                                            PublicObjectDescription::kDataIdBase);
    }
}

// The closing fields, announced by the second header flags and the header flags' top bit.
void pack_closing_fields(Bytes& out, const PublicObjectDescription& d) {
    const std::uint32_t s = d.second_header_flags;
    // Second-flags bit 0x01 comes before the header's top bit. Second bits 0x02, 0x04 and 0x08
    // follow after it.
    if (s & 0x01) {
        object_fields::write_packed_data_id(out, d.second_data_id_01,
                                            PublicObjectDescription::kDataIdBase);
    }
    if (d.header_flags & 0x80000000) put_u32(out, d.value_80000000.value_or(0));
    if (s & 0x02) put_u32(out, d.second_value_02.value_or(0));
    // The 0x04 field is an f64, unlike the u32 fields around it.
    if (s & 0x04) put_f64(out, d.second_value_04.value_or(0));
    if (s & 0x08) put_u32(out, d.second_value_08.value_or(0));
    pad_to_4(out);
}

// ---- ObjectDescriptionData ----

constexpr const char* kPositionRequired = "object description flagged 0x8000 requires a position";
constexpr const char* kOtherObjectRequired =
    "object description flagged 0x0020 requires an object id";

// Its length, then (only when not empty) the bytes and the one-byte value as u32.
void pack_byte_block(Bytes& out, const ObjectDescriptionData& d) {
    // The length is written even when it is zero, and an empty block stops there with no bytes and
    // no value.
    put_u32(out,
            checked_count<std::uint32_t>(d.byte_block.size(), "object description byte block"));
    if (d.byte_block.empty()) return;
    put_bytes(out, d.byte_block);
    // The value follows the bytes directly, widened to u32, and is 0 when absent.
    put_u32(out, d.byte_block_value.value_or(0));
}

void pack_other_object(Bytes& out, const ObjectDescriptionData& d) {
    // required is given the message for a missing other_object_id. The id is then followed by a
    // u32 value, 0 when absent.
    required(d.other_object_id, kOtherObjectRequired).pack(out);
    put_u32(out, d.other_object_value.value_or(0));
}

// The blocks announced by the flags word, in wire order.
void pack_flagged_blocks(Bytes& out, const ObjectDescriptionData& d) {
    using Vector = ObjectDescriptionData::Vector;
    const std::uint32_t f = d.flags;
    if (f & 0x10000) pack_byte_block(out, d);
    // 0x20000 writes its value only when 0x10000 is clear, so with both bits set only the byte
    // block appears.
    if ((f & 0x20000) && !(f & 0x10000)) put_u32(out, d.value_20000.value_or(0));
    // Flag 0x8000 needs a stored position; required receives the message for the case where it is
    // absent.
    if (f & 0x8000) required(d.position, kPositionRequired).pack(out);
    if (f & 0x0002) put_u32(out, d.value_0002.value_or(0));
    if (f & 0x0800) put_u32(out, d.value_0800.value_or(0));
    if (f & 0x1000) put_u32(out, d.value_1000.value_or(0));
    if (f & 0x0001) put_u32(out, d.value_0001.value_or(0));
    if (f & 0x0020) pack_other_object(out, d);
    if (f & 0x0040) write_list(out, d.pairs);
    // Unlike its neighbours, 0x0080 defaults to 1.0f when absent.
    if (f & 0x0080) put_f32(out, d.value_0080.value_or(1.0f));
    if (f & 0x0100) put_f32(out, d.value_0100.value_or(0));
    if (f & 0x0200) put_f32(out, d.value_0200.value_or(0));
    if (f & 0x40000) put_f32(out, d.value_40000.value_or(0));
    // Absent vectors are written as a value-initialized Vector, three f32s like any other.
    if (f & 0x0004) d.vector_0004.value_or(Vector{}).pack(out);
    if (f & 0x0008) d.vector_0008.value_or(Vector{}).pack(out);
    if (f & 0x0010) d.vector_0010.value_or(Vector{}).pack(out);
    if (f & 0x2000) put_u32(out, d.value_2000.value_or(0));
    if (f & 0x4000) put_f32(out, d.value_4000.value_or(0));
}

}  // namespace

void HouseRestrictionsData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, version);
    // Versions above 0xFFFF carry two extra u32 values before the table header, each 0 when
    // absent.
    if (version > kLastVersionWithoutValues) {
        put_u32(out, value_a.value_or(0));
        put_u32(out, value_b.value_or(0));
    }
    put_u32(out, table_header(*this));
    // Entries go out in stored order as key then value. Nothing here sorts them or checks which
    // bucket they fall in.
    for (const auto& entry : entries) {
        put_u32(out, entry.key);
        put_u32(out, entry.value);
    }
}

void PublicObjectDescription::pack_fields(Bytes& out) const {
    PackGuard guard(out);
    // The four steps must run in this order, because each group's fields follow directly after the
    // previous group's.
    pack_fixed_fields(out, *this);
    pack_flagged_fields_a(out, *this);
    pack_flagged_fields_b(out, *this);
    pack_closing_fields(out, *this);
}

void ObjectDescriptionData::Vector::pack(Bytes& out) const {
    put_f32(out, x);
    put_f32(out, y);
    put_f32(out, z);
}

void ObjectDescriptionData::ValuePair::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void ObjectDescriptionData::pack(Bytes& out) const {
    PackGuard guard(out);
    object_id.pack(out);
    appearance.pack(out);
    put_u32(out, flags);
    put_u32(out, value);
    pack_flagged_blocks(out, *this);
    // Each counter is a single u16, and the padding after them comes before the public
    // description.
    for (const auto counter : counters) put_u16(out, counter);
    pad_to_4(out);
    // The public description goes last, through pack_fields rather than a pack of its own.
    description.pack_fields(out);
}

void ObjDescEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    object_id.pack(out);
    appearance.pack(out);
    // Two u16s end the record, with no padding after them.
    put_u16(out, value_a);
    put_u16(out, value_b);
}

}  // namespace korvane::protocol
