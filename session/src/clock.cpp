/*
 * Defines Clock's defaulted destructor outside the header.
 */
#include "korvane/session/clock.hpp"

namespace korvane::session {

Clock::~Clock() = default;

}  // namespace korvane::session
