/*
 * Packs the book records sent to the client: a page, the whole book with its page list, and the
 * reply for a single page. Each one is guarded, so a pack that throws part way leaves the buffer
 * as it was.
 */
#include "korvane/protocol/messages/book/events.hpp"

#include <string_view>

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void BookPageData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value_a);
    write_string16(out, text_a);
    write_string16(out, text_b);
    put_u32(out, value_b);
    // The flag goes out as u32 1 or 0 and also decides whether text_c follows; when the flag is
    // set and text_c is absent, an empty string takes its place.
    put_u32(out, flag ? 1 : 0);
    put_u32(out, byte_value);
    if (flag) write_string16(out, text_c ? std::string_view(*text_c) : std::string_view());
}

void BookDataResponseEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    for (const auto v : values) put_u32(out, v);
    write_list(out, pages);
    write_string16(out, text_a);
    put_u32(out, value);
    write_string16(out, text_b);
}

void BookPageDataResponseEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value_a);
    put_u32(out, value_b);
    page.pack(out);
}

}  // namespace korvane::protocol
