/*
 * Packs a book page request as its two u32 values, in order.
 */
#include "korvane/protocol/messages/book/actions.hpp"

namespace korvane::protocol {

void BookPageDataActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

}  // namespace korvane::protocol
