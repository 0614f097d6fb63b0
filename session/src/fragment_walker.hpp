#pragma once
// Walks the fragments of a packet body: each a 16-byte FragmentHeader and its data.

#include <cstdint>
#include <optional>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/transport.hpp"

namespace korvane::session {

class FragmentWalker {
  public:
    struct Fragment {
        protocol::FragmentHeader header;
        ByteView header_bytes;         // the 16 header bytes as they lie in the body
        std::optional<ByteView> data;  // nothing when the data would run past the body
    };

    // Starts at `offset` (the payload offset; may lie beyond the body).
    FragmentWalker(ByteView body, std::uint64_t offset) noexcept : body_(body), pos_(offset) {}

    // The next fragment, or nothing once fewer than 16 bytes remain. A fragment whose data
    // runs past the end of the body is returned without data and ends the walk.
    std::optional<Fragment> next();

  private:
    ByteView body_;
    std::uint64_t pos_;
    bool done_ = false;
};

inline std::optional<FragmentWalker::Fragment> FragmentWalker::next() {
    if (done_ || !fits(body_, pos_, protocol::FragmentHeader::kSize)) return std::nullopt;
    std::size_t data_pos = pos_;
    const auto header = protocol::FragmentHeader::unpack(body_, data_pos);
    Fragment fragment{*header, body_.subspan(pos_, protocol::FragmentHeader::kSize), std::nullopt};
    const std::size_t length = header->data_length();
    if (!fits(body_, data_pos, length)) {
        done_ = true;
        return fragment;
    }
    fragment.data = body_.subspan(data_pos, length);
    pos_ = data_pos + length;
    return fragment;
}

}  // namespace korvane::session
