#pragma once
// The handshake request the handshake scenarios share.

#include "korvane/protocol/messages/transport.hpp"

namespace korvane::selfcheck {

// time 123.5, a fixed cookie, client id 837 and two different keystream seeds.
inline protocol::ConnectRequestData connect_request() {
    return protocol::ConnectRequestData{.time = 123.5,
                                        .cookie = 0x0123456789ABCDEF,
                                        .client_id = 837,
                                        .server_seed = 0xDEADBEEF,
                                        .client_seed = 0x0BADF00D};
}

}  // namespace korvane::selfcheck
