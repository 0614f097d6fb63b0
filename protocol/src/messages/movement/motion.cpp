/*
 * Serializes move-to targets and movement events. A movement event writes its fixed header fields
 * and then hands its body variant to BodyWriter. std::visit dispatches that body to the writer
 * overload for the active alternative.
 */
#include "korvane/protocol/messages/movement/motion.hpp"

#include "korvane/protocol/messages/utils.hpp"
#include "runs.hpp"

namespace korvane::protocol {
namespace {

// Writes the motion body of the event's alternative.
struct BodyWriter {
    // Buffer every alternative appends to, held by reference, so a BodyWriter is only used inside
    // the pack call that creates it.
    Bytes& out;

    // Interpreted bodies pack their motion state, then value_a only when it holds a value, so this
    // body's length varies by that one field.
    void operator()(const MovementEventData::Interpreted& body) const {
        body.state.pack(out);
        if (body.value_a) put_u32(out, *body.value_a);
    }
    void operator()(const MoveToObject& body) const { body.pack(out); }
    void operator()(const MoveToPosition& body) const { body.pack(out); }
    // Turns with an object carry two u32s and three floats, interleaved exactly in this order.
    void operator()(const MovementEventData::TurnWithObject& body) const {
        put_u32(out, body.value_a);
        put_f32(out, body.float_a);
        put_u32(out, body.value_b);
        put_f32(out, body.float_b);
        put_f32(out, body.float_c);
    }
    void operator()(const MovementEventData::TurnWithoutObject& body) const {
        put_u32(out, body.value_a);
        put_f32(out, body.float_a);
        put_f32(out, body.float_b);
    }
};

}  // namespace

void MoveToParameters::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_f32s(out, floats);
}

// Same layout as MoveToPosition, with the target object id written in front of it.
void MoveToObject::pack(Bytes& out) const {
    object_id.pack(out);
    put_u32(out, value_a);
    put_f32s(out, floats);
    parameters.pack(out);
    put_f32(out, float_a);
}

void MoveToPosition::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_f32s(out, floats);
    parameters.pack(out);
    put_f32(out, float_a);
}

void MovementEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    object_id.pack(out);
    put_u16s(out, shorts);
    put_u8(out, byte_a);
    // byte_a is followed by pad_to_4 before byte_b and the rest of the header are written.
    pad_to_4(out);
    put_u8(out, byte_b);
    put_u8(out, byte_c);
    put_u16(out, short_a);
    // No marker of which alternative is active is written here; only that alternative's own fields
    // follow.
    std::visit(BodyWriter{out}, body);
}

}  // namespace korvane::protocol
