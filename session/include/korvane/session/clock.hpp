#pragma once
// The session's one source of "now". Due times, receive and send times and the retransmit
// request throttle all read it, so tests can move time without sleeping. Timers still wait on
// real time: a wait lasts (due time - now()).

#include <chrono>

#include "korvane/session/types.hpp"

namespace korvane::session {

// Tells the current monotonic instant.
class Clock {
  public:
    virtual ~Clock();
    // The current instant; never goes backwards.
    virtual Instant now() const = 0;
};

// The system's monotonic clock; the session's default.
class SteadyClock final : public Clock {
  public:
    Instant now() const override { return std::chrono::steady_clock::now(); }
};

// A clock that only moves when told to; for tests. Not thread-safe. The message loop's timer
// waits (due time - now()) of real time, so an entry due in the future never falls due while
// this clock stands still: advance the clock rather than wait.
class ManualClock final : public Clock {
  public:
    // Starts at `start` (by default the steady clock's current instant).
    explicit ManualClock(Instant start = std::chrono::steady_clock::now()) : now_(start) {}

    Instant now() const override { return now_; }
    // Jumps to `instant`.
    void set(Instant instant) { now_ = instant; }
    // Moves forward by `step`.
    void advance(std::chrono::nanoseconds step) { now_ += step; }

  private:
    Instant now_;
};

}  // namespace korvane::session
