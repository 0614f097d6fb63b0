#include "korvane/protocol/messages/magic/events.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void MagicUpdateMultipleEnchantmentsEventData::pack(Bytes& out) const {
    write_list(out, enchantments);
}

}  // namespace korvane::protocol
