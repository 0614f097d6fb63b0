/*
 * Serializes fellowship actions. Create writes its text, then byte_value widened to a u32, and
 * quit and update-request write only that u32. The leader, dismiss and recruit actions write just
 * the target object id, through its own pack.
 */
#include "korvane/protocol/messages/fellowship/actions.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void FellowshipCreateActionData::pack(Bytes& out) const {
    write_string16(out, text);
    put_u32(out, byte_value);
}

void FellowshipQuitActionData::pack(Bytes& out) const {
    put_u32(out, byte_value);
}

void FellowshipUpdateRequestActionData::pack(Bytes& out) const {
    put_u32(out, byte_value);
}

void FellowshipAssignNewLeaderActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

void FellowshipDismissActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

void FellowshipRecruitActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

}  // namespace korvane::protocol
