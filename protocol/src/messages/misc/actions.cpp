/*
 * Serializes small actions. The autonomy level goes out as one u32, a confirmation response as
 * three u32s with byte_value widened, and a one-text action as its string alone.
 */
#include "korvane/protocol/messages/misc/actions.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void AutonomyLevelActionData::pack(Bytes& out) const {
    put_u32(out, value);
}

void ConfirmationResponseActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, byte_value);
}

void OneTextActionData::pack(Bytes& out) const {
    write_string16(out, text);
}

}  // namespace korvane::protocol
