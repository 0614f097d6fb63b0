/*
 * Serializes a vector update as a u32, the float run, then two u16s.
 */
#include "korvane/protocol/messages/movement/vector.hpp"

#include "runs.hpp"

namespace korvane::protocol {

void VectorUpdateData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_f32s(out, floats);
    put_u16(out, short_a);
    put_u16(out, short_b);
}

}  // namespace korvane::protocol
