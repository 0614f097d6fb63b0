/*
 * Packs the player stat updates (attribute, skill, skill level, vital and current vital) in a
 * private and a public form. Both forms start with the leading byte. The public form then adds the
 * object id, and both end with the type's fields, written by its pack_fields overload. The generic
 * helpers choose that overload by argument type, so a new update kind needs its own pack_fields.
 */
#include "korvane/protocol/messages/player/types.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {
namespace {

// The fields after the leading byte (private form) or after the object id (public form).

void pack_fields(Bytes& out, const UpdateAttribute& update) {
    put_u32(out, update.key);
    put_u32(out, update.value_a);
    put_u32(out, update.value_b);
    put_u32(out, update.value_c);
}

void pack_fields(Bytes& out, const UpdateSkill& update) {
    put_u32(out, update.key);
    // Two u16 fields sit between the key and the four u32 values, and an f64 ends the record.
    put_u16(out, update.short_a);
    put_u16(out, update.short_b);
    put_u32(out, update.value_a);
    put_u32(out, update.value_b);
    put_u32(out, update.value_c);
    put_u32(out, update.value_d);
    put_f64(out, update.wide_value);
}

void pack_fields(Bytes& out, const UpdateSkillLevel& update) {
    put_u32(out, update.key);
    put_u32(out, update.value);
}

void pack_fields(Bytes& out, const UpdateVital& update) {
    put_u32(out, update.key);
    put_u32(out, update.value_a);
    put_u32(out, update.value_b);
    put_u32(out, update.value_c);
    put_u32(out, update.value_d);
}

void pack_fields(Bytes& out, const UpdateVitalCurrent& update) {
    put_u32(out, update.key);
    put_u32(out, update.value);
}

template <class Update>
void pack_private_form(Bytes& out, const Update& update) {
    put_u8(out, update.leading_byte);
    pack_fields(out, update);
}

template <class Update>
void pack_public_form(Bytes& out, const Update& update, const char* refusal) {
    // object_id is optional on these types; required is handed the type-specific refusal text for
    // the case where it is absent.
    PackGuard guard(out);
    put_u8(out, update.leading_byte);
    required(update.object_id, refusal).pack(out);
    pack_fields(out, update);
}

}  // namespace

void PlayerCreateData::pack(Bytes& out) const {
    object_id.pack(out);
}

void UpdateAttribute::pack_private(Bytes& out) const {
    pack_private_form(out, *this);
}
void UpdateAttribute::pack_public(Bytes& out) const {
    pack_public_form(out, *this, "public UpdateAttribute requires an object id");
}

void UpdateSkill::pack_private(Bytes& out) const {
    pack_private_form(out, *this);
}
void UpdateSkill::pack_public(Bytes& out) const {
    pack_public_form(out, *this, "public UpdateSkill requires an object id");
}

void UpdateSkillLevel::pack_private(Bytes& out) const {
    pack_private_form(out, *this);
}
void UpdateSkillLevel::pack_public(Bytes& out) const {
    pack_public_form(out, *this, "public UpdateSkillLevel requires an object id");
}

void UpdateVital::pack_private(Bytes& out) const {
    pack_private_form(out, *this);
}
void UpdateVital::pack_public(Bytes& out) const {
    pack_public_form(out, *this, "public UpdateVital requires an object id");
}

void UpdateVitalCurrent::pack_private(Bytes& out) const {
    pack_private_form(out, *this);
}

}  // namespace korvane::protocol
