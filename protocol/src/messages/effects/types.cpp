/*
 * Serializes an effect as two u32 values followed by one f32.
 */
#include "korvane/protocol/messages/effects/types.hpp"

namespace korvane::protocol {

void PlayEffectData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_f32(out, value_c);
}

}  // namespace korvane::protocol
