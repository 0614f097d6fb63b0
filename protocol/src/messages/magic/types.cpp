/*
 * Serializes one enchantment as its u16 run, then u32 and f64 fields in a fixed order. The final
 * u32, value_h, is appended only when it holds a value, so the record's length depends on whether
 * it is set.
 */
#include "korvane/protocol/messages/magic/types.hpp"

namespace korvane::protocol {

void Enchantment::pack(Bytes& out) const {
    for (const auto v : shorts) put_u16(out, v);
    put_u32(out, value_a);
    put_f64(out, wide_a);
    put_f64(out, wide_b);
    put_u32(out, value_b);
    put_u32(out, value_c);
    put_u32(out, value_d);
    put_f64(out, wide_c);
    put_u32(out, value_e);
    put_u32(out, value_f);
    put_u32(out, value_g);
    if (value_h) put_u32(out, *value_h);
}

}  // namespace korvane::protocol
