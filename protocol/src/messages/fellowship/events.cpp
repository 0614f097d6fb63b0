#include "korvane/protocol/messages/fellowship/events.hpp"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {
namespace {

// Writes `items` as a table: u16 count, u16 `bucket_count`, then each item with `write_item`,
// ordered by (key % bucket_count, key) where `key_of(item)` gives the key. Items with equal keys
// keep their stored order: the pointers into `items` break ties, which makes the order total.
// Only pointers are sorted; `items` is left as it is.
template <class Item, class KeyOf, class WriteItem>
void write_keyed_table(Bytes& out, std::string_view what, const std::vector<Item>& items,
                       std::uint16_t bucket_count, KeyOf key_of, WriteItem write_item) {
    put_u16(out, checked_count<std::uint16_t>(items.size(), what));
    put_u16(out, bucket_count);
    std::vector<const Item*> order;
    order.reserve(items.size());
    for (const auto& item : items) order.push_back(&item);
    std::sort(order.begin(), order.end(), [&](const Item* a, const Item* b) {
        const std::uint32_t ka = key_of(*a), kb = key_of(*b);
        return std::tuple(ka % bucket_count, ka, a) < std::tuple(kb % bucket_count, kb, b);
    });
    for (const Item* item : order) write_item(out, *item);
}

constexpr std::uint16_t kMembersBuckets = 16;
constexpr std::uint16_t kPairsBuckets = 32;
constexpr std::uint16_t kLocksBuckets = 32;

}  // namespace

void FellowshipMemberData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, key);
    for (const auto v : values) put_u32(out, v);
    write_string16(out, text);
}

void FellowshipLockData::pack(Bytes& out) const {
    for (const auto v : values) put_u32(out, v);
}

void FellowshipLockEntry::pack(Bytes& out) const {
    PackGuard guard(out);
    write_string16(out, text);
    lock.pack(out);
}

void FellowshipFullUpdateEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    write_keyed_table(
        out, "fellowship members", members, kMembersBuckets,
        [](const FellowshipMemberData& m) { return m.key; },
        [](Bytes& o, const FellowshipMemberData& m) { m.pack(o); });
    write_string16(out, text);
    put_u32(out, value);
    for (const auto b : bytes) put_u32(out, b);
    write_keyed_table(
        out, "fellowship pairs", pairs, kPairsBuckets, [](const auto& p) { return p.first; },
        [](Bytes& o, const auto& p) {
            put_u32(o, p.first);
            put_u32(o, p.second);
        });
    put_u16(out, checked_count<std::uint16_t>(locks.size(), "fellowship locks"));
    put_u16(out, kLocksBuckets);
    for (const auto& entry : locks) entry.pack(out);
}

void FellowshipUpdateFellowEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    member.pack(out);
    put_u32(out, value);
}

void FellowshipQuitEventData::pack(Bytes& out) const { put_u32(out, value); }

}  // namespace korvane::protocol
