/*
 * Serializes the identify-object response: object id, the stored flags word and byte_value, then
 * the property tables and value list its bits select, then the optional nested records. The flags
 * field is written as given and also gates those sections, so a set bit emits its section even
 * when the container is empty. The profiles, pairs and armor levels have no bit here: each is
 * written only when present.
 */
#include "korvane/protocol/messages/object/events.hpp"

#include "fields.hpp"

namespace korvane::protocol {
namespace {

using Response = IdentifyObjectResponseEventData;
using object_fields::pack_if_present;

// The property tables whose bits are set, in wire order; an empty map still writes its header.
void pack_property_tables(Bytes& out, std::uint32_t flags, const common::WorldObjectProperties& p) {
    // Int tables use 16 buckets in their header; every other table here uses 8.
    if (flags & Response::kIntProperties) {
        write_property_table(out, p.ints, 16, property_value::i32);
    }
    if (flags & Response::kInt64Properties) {
        write_property_table(out, p.int64s, 8, property_value::i64);
    }
    if (flags & Response::kBoolProperties) {
        write_property_table(out, p.bools, 8, property_value::boolean);
    }
    if (flags & Response::kFloatProperties) {
        write_property_table(out, p.floats, 8, property_value::f64);
    }
    if (flags & Response::kStringProperties) {
        write_property_table(out, p.strings, 8, property_value::string);
    }
    if (flags & Response::kDataIdProperties) {
        write_property_table(out, p.data_ids, 8, property_value::u32);
    }
}

void write_u32_list(Bytes& out, const std::vector<std::uint32_t>& values) {
    put_u32(out, checked_count<std::uint32_t>(values.size(), "identify response value list"));
    for (const auto value : values) put_u32(out, value);
}

}  // namespace

// The pair is four bytes whether or not value_b is present: an absent value_b is written as 0, so
// it reads back the same as a present zero.
void IdentifyObjectResponseEventData::ValuePair::pack(Bytes& out) const {
    put_u16(out, value_a);
    put_u16(out, value_b.value_or(0));
}

void IdentifyObjectResponseEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    object_id.pack(out);
    put_u32(out, flags);
    put_u32(out, byte_value);
    pack_property_tables(out, flags, properties);
    if (flags & kValueList) write_u32_list(out, values);
    pack_if_present(out, armor_profile);
    pack_if_present(out, creature_profile);
    pack_if_present(out, weapon_profile);
    pack_if_present(out, hook_profile);
    for (const auto& pair : pairs) pack_if_present(out, pair);
    pack_if_present(out, armor_levels);
}

}  // namespace korvane::protocol
