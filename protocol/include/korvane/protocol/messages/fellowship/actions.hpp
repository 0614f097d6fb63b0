#pragma once
// Fellowship requests: founding, leaving, refreshing, and acting on one member.

#include <cstdint>
#include <string>

#include "korvane/common/bytes.hpp"
#include "korvane/common/guid.hpp"

namespace korvane::protocol {

// Founding a fellowship: a text, then a one-byte value.
struct FellowshipCreateActionData {
    std::string text{};
    std::uint8_t byte_value = 0;  // written widened to u32

    void pack(Bytes& out) const;
};

// Leaving the fellowship: a one-byte value.
struct FellowshipQuitActionData {
    std::uint8_t byte_value = 0;  // written widened to u32

    void pack(Bytes& out) const;
};

// Asking for a fresh copy of the fellowship's state: a one-byte value.
struct FellowshipUpdateRequestActionData {
    std::uint8_t byte_value = 0;  // written widened to u32

    void pack(Bytes& out) const;
};

// Handing the lead to a member: the member's object id.
struct FellowshipAssignNewLeaderActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

// Removing a member: the member's object id.
struct FellowshipDismissActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

// Inviting a new member: the invitee's object id.
struct FellowshipRecruitActionData {
    common::Guid object_id;

    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
