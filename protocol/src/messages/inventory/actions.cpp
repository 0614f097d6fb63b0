/*
 * Serializes inventory actions as fixed runs of u32 fields written in declaration order. Two
 * exceptions: the drop and stop-viewing actions write only an object id through its own pack, and
 * the salvage action writes a counted list of items.
 */
#include "korvane/protocol/messages/inventory/actions.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void GetAndWieldItemActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void StackableSplitTo3DActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void GiveObjectRequestActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
}

void PutItemInContainerActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
}

void StackableMergeActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
}

void StackableSplitToContainerActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
    put_u32(out, value_d);
}

void StackableSplitToWieldActionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
}

void DropItemActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

void NoLongerViewingContentsActionData::pack(Bytes& out) const {
    object_id.pack(out);
}

void SalvageItemsWithActionData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value);
    // The item count goes out as a u32 ahead of the items, passed through checked_count under the
    // label shown. An empty list writes a count of 0 and nothing after it, so a reader sees
    // exactly count u32s following.
    put_u32(out, checked_count<std::uint32_t>(items.size(), "salvaged items"));
    for (const auto item : items) put_u32(out, item);
}

}  // namespace korvane::protocol
