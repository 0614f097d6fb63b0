/*
 * Serializes motion states. Each state opens with a u32 that combines an item count with flag
 * bits. The optional fields that hold values follow, and then each MotionItem as two u16s and an
 * f32.
 */
#include "korvane/protocol/messages/movement/types.hpp"

#include <fmt/format.h>

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void MotionItem::pack(Bytes& out) const {
    put_u16(out, short_a);
    put_u16(out, short_b);
    put_f32(out, word_a);
}

void InterpretedMotionState::pack(Bytes& out) const {
    PackGuard guard(out);
    // flags must fit in the seven bits below the count; any larger value is handed to refuse_pack
    // with the hex value in the message.
    if (flags > kMaxFlags) {
        refuse_pack(fmt::format("interpreted motion state: flags {:#x} do not fit 7 bits", flags));
    }
    const auto count =
        checked_count<std::uint32_t>(items.size(), "interpreted motion items", kMaxItems);
    // The count sits above the low seven flag bits. For example, 3 items with flags 0x05 give (3
    // << 7) | 5 = 0x185.
    put_u32(out, (count << 7) | flags);
    // Only present entries are written, so an empty optional shifts the following values up rather
    // than leaving a gap.
    for (const auto& v : shorts) {
        if (v) put_u16(out, *v);
    }
    for (const auto& v : floats) {
        if (v) put_f32(out, *v);
    }
    for (const auto& item : items) item.pack(out);
    // Items are written with no per-item padding, so pad_to_4 runs once after the last one.
    pad_to_4(out);
}

void RawMotionState::pack(Bytes& out) const {
    PackGuard guard(out);
    const auto count = checked_count<std::uint32_t>(items.size(), "raw motion items", kMaxItems);
    // Unlike the interpreted state, flags are masked with kFlagsMask rather than refused, and the
    // count starts at bit 11. For example, 2 items contribute 0x1000.
    put_u32(out, (flags & kFlagsMask) | (count << 11));
    if (value_a) put_u32(out, *value_a);
    if (value_b) put_u32(out, *value_b);
    if (value_c) put_u32(out, *value_c);
    if (value_d) put_u32(out, *value_d);
    if (float_a) put_f32(out, *float_a);
    if (value_e) put_u32(out, *value_e);
    if (value_f) put_u32(out, *value_f);
    if (float_b) put_f32(out, *float_b);
    if (value_g) put_u32(out, *value_g);
    if (value_h) put_u32(out, *value_h);
    if (float_c) put_f32(out, *float_c);
    for (const auto& item : items) item.pack(out);
}

}  // namespace korvane::protocol
