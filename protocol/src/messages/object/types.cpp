/*
 * Packs model data, the fixed-layout profile records and the property updates for world objects.
 * ModelData carries either three id lists or an opaque byte run, chosen by its marker byte; each
 * list id is packed relative to its list's base. Profiles write their arrays in order and append
 * optional parts only when present, with no presence marker of their own. Property updates come in
 * a private form (leading byte, key, value) and a public form that adds the object id after the
 * leading byte.
 */
#include "korvane/protocol/messages/object/types.hpp"

#include "fields.hpp"

namespace korvane::protocol {
namespace {

// Each list's ids are stored as offsets from its base. For example, 0x04000010 in the first list
// packs as the single u16 0x0010.
constexpr std::uint32_t kFirstListIdBase = 0x04000000;
constexpr std::uint32_t kSecondListIdBase = 0x05000000;
constexpr std::uint32_t kThirdListIdBase = 0x01000000;

void pack_entry(Bytes& out, const ModelData::FirstListEntry& entry) {
    write_packed_data_id(out, entry.id, kFirstListIdBase);
    put_u8(out, entry.value_a);
    put_u8(out, entry.value_b);
}

void pack_entry(Bytes& out, const ModelData::SecondListEntry& entry) {
    put_u8(out, entry.value);
    write_packed_data_id(out, entry.id_a, kSecondListIdBase);
    write_packed_data_id(out, entry.id_b, kSecondListIdBase);
}

void pack_entry(Bytes& out, const ModelData::ThirdListEntry& entry) {
    put_u8(out, entry.value);
    write_packed_data_id(out, entry.id, kThirdListIdBase);
}

template <class Entry>
void pack_entries(Bytes& out, const std::vector<Entry>& entries) {
    for (const auto& entry : entries) pack_entry(out, entry);
}

// The three counts, the first list's base and the entries of the three lists.
void pack_lists(Bytes& out, const ModelData& model) {
    // Each count is one byte, narrowed through checked_count, and all three counts precede any
    // entry.
    put_u8(out, checked_count<std::uint8_t>(model.first_list.size(), "model data first list"));
    put_u8(out, checked_count<std::uint8_t>(model.second_list.size(), "model data second list"));
    put_u8(out, checked_count<std::uint8_t>(model.third_list.size(), "model data third list"));
    // The base is written only for a non-empty first list; an absent first_list_base then packs as
    // 00 00.
    if (!model.first_list.empty()) {
        object_fields::write_packed_data_id(out, model.first_list_base, kFirstListIdBase);
    }
    pack_entries(out, model.first_list);
    pack_entries(out, model.second_list);
    pack_entries(out, model.third_list);
}

template <std::size_t N>
void put_u32s(Bytes& out, const std::array<std::uint32_t, N>& values) {
    for (const auto value : values) put_u32(out, value);
}

// The value of a property update in its property's encoding.
void put_property_value(Bytes& out, std::int32_t value) {
    property_value::i32(out, value);
}
void put_property_value(Bytes& out, std::int64_t value) {
    property_value::i64(out, value);
}
void put_property_value(Bytes& out, double value) {
    property_value::f64(out, value);
}
void put_property_value(Bytes& out, bool value) {
    property_value::boolean(out, value);
}
void put_property_value(Bytes& out, std::uint32_t value) {
    property_value::u32(out, value);
}

}  // namespace

void ModelData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u8(out, marker);
    // Any marker other than kListMarker sends raw_bytes verbatim; both branches end with pad_to_4.
    if (marker == kListMarker) {
        pack_lists(out, *this);
    } else {
        put_bytes(out, raw_bytes);
    }
    pad_to_4(out);
}

void ArmorProfile::pack(Bytes& out) const {
    for (const auto value : values) put_f32(out, value);
}

void CreatureProfile::pack(Bytes& out) const {
    put_u32s(out, values);
    // block and pair are appended only when present, so the record's length varies with them.
    if (block) put_u32s(out, *block);
    if (pair) {
        put_u16(out, (*pair)[0]);
        put_u16(out, (*pair)[1]);
    }
}

void WeaponProfile::pack(Bytes& out) const {
    put_u32s(out, values);
    for (const auto value : wide_values) put_f64(out, value);
    put_u32(out, last_value);
}

void HookProfile::pack(Bytes& out) const {
    put_u32s(out, values);
}

void ArmorLevels::pack(Bytes& out) const {
    put_u32s(out, values);
}

void ObjectDeleteData::pack(Bytes& out) const {
    object_id.pack(out);
}

void ForceObjectDescSendData::pack(Bytes& out) const {
    object_id.pack(out);
}

void ParentEventData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
    put_u32(out, value_d);
    put_u16(out, short_a);
    put_u16(out, short_b);
}

void PickupEventData::pack(Bytes& out) const {
    object_id.pack(out);
    put_u32(out, byte_value);
}

void SetStateData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u16(out, short_a);
    put_u16(out, short_b);
}

template <class Value>
void PropertyUpdate<Value>::pack_private(Bytes& out) const {
    put_u8(out, leading_byte);
    put_u32(out, key);
    // put_property_value chooses the encoding by overload on Value.
    put_property_value(out, value);
}

template <class Value>
void PropertyUpdate<Value>::pack_public(Bytes& out) const {
    put_u8(out, leading_byte);
    object_id.pack(out);
    put_u32(out, key);
    put_property_value(out, value);
}

// Every Value instantiated here needs a matching put_property_value overload above, so adding a
// type needs both.
template struct PropertyUpdate<std::int32_t>;
template struct PropertyUpdate<std::int64_t>;
template struct PropertyUpdate<double>;
template struct PropertyUpdate<bool>;
template struct PropertyUpdate<std::uint32_t>;

void UpdatePropertyString::pack_private(Bytes& out) const {
    PackGuard guard(out);
    put_u8(out, leading_byte);
    put_u32(out, first_id);
    // The padding comes after the id fields and before the string's length prefix.
    pad_to_4(out);
    write_string16(out, text);
}

void UpdatePropertyString::pack_public(Bytes& out) const {
    PackGuard guard(out);
    put_u8(out, leading_byte);
    put_u32(out, first_id);
    // The public form adds second_id before the padding; the rest matches the private form.
    put_u32(out, second_id);
    pad_to_4(out);
    write_string16(out, text);
}

}  // namespace korvane::protocol
