/*
 * Serializes magic events. The two multiple-enchantment events hand their lists to write_list.
 * Dispel and spell removal write a pair of u16s rather than u32s, and the mana response writes a
 * u32 then an f32.
 */
#include "korvane/protocol/messages/magic/events.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void MagicUpdateMultipleEnchantmentsEventData::pack(Bytes& out) const {
    write_list(out, enchantments);
}

void MagicDispelEnchantmentEventData::pack(Bytes& out) const {
    put_u16(out, value_a);
    put_u16(out, value_b);
}

void MagicDispelMultipleEnchantmentsEventData::pack(Bytes& out) const {
    write_list(out, entries);
}

void MagicRemoveSpellEventData::pack(Bytes& out) const {
    put_u16(out, value_a);
    put_u16(out, value_b);
}

void QueryItemManaResponseEventData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_f32(out, value_b);
}

}  // namespace korvane::protocol
