#include "korvane/protocol/messages/movement/vector.hpp"

namespace korvane::protocol {

void VectorUpdateData::pack(Bytes& out) const {
    put_u32(out, value_a);
    for (const float v : floats) put_f32(out, v);
    put_u16(out, short_a);
    put_u16(out, short_b);
}

}  // namespace korvane::protocol
