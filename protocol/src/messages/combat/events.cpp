/*
 * Serializes combat events in field order. Both notifications write a string, then u32s and f64s,
 * with byte_value widened to a full u32 rather than one byte. Only the defender notification
 * carries value_c, and only it ends with pad_to_4.
 */
#include "korvane/protocol/messages/combat/events.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void AttackDoneEventData::pack(Bytes& out) const { put_u32(out, value); }

void AttackerNotificationEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    write_string16(out, text);
    put_u32(out, value_a);
    put_f64(out, float_value);
    put_u32(out, value_b);
    put_u32(out, byte_value);
    put_f64(out, wide_value);
}

void DefenderNotificationEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    write_string16(out, text);
    put_u32(out, value_a);
    put_f64(out, float_value);
    put_u32(out, value_b);
    put_u32(out, value_c);
    put_u32(out, byte_value);
    put_f64(out, wide_value);
    pad_to_4(out);
}

void UpdateHealthEventData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_f32(out, value_b);
}

}  // namespace korvane::protocol
