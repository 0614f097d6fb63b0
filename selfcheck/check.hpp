#pragma once
// Scenario expectations. The first broken expectation aborts the running scenario by throwing
// ScenarioAbort, which works the same in plain functions and in coroutines; the runner reports
// the scenario as failed with the message. A boolean expectation reports
// "assertion failed: <expression>"; an equality reports both values.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvane/common/error.hpp"

namespace korvane::selfcheck {

// The abort of a scenario, carrying its message.
class ScenarioAbort : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Aborts the running scenario with `message`.
[[noreturn]] inline void abort_scenario(const std::string& message) { throw ScenarioAbort(message); }

// Aborts unless `left == right`, reporting both values and both expressions.
template <class L, class R>
void assert_eq(const L& left, const R& right, const char* left_text, const char* right_text) {
    if (left == right) return;
    abort_scenario(fmt::format("assertion `left == right` failed\n  left: {} ({})\n right: {} ({})",
                               testing::PrintToString(left), left_text,
                               testing::PrintToString(right), right_text));
}

// Aborts when `left == right`.
template <class L, class R>
void assert_ne(const L& left, const R& right, const char* left_text, const char* right_text) {
    if (!(left == right)) return;
    abort_scenario(fmt::format("assertion `left != right` failed\n  left: {} ({})\n right: {} ({})",
                               testing::PrintToString(left), left_text,
                               testing::PrintToString(right), right_text));
}

// The value of a result that must have succeeded; an error aborts with its message.
template <class T>
T expect_ok(Result<T> result) {
    if (!result) abort_scenario(fmt::format("expected success, got error: {}", result.error()));
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// The error of a result that must have failed; a success aborts.
template <class T>
Error expect_err(Result<T> result) {
    if (result) abort_scenario("expected an error, got success");
    return std::move(result.error());
}

// The value of an optional that must be present; absence aborts.
template <class T>
T expect_some(std::optional<T> value) {
    if (!value) abort_scenario("expected a value, got none");
    return std::move(*value);
}

}  // namespace korvane::selfcheck

// Aborts the scenario with "assertion failed: <cond>" unless `cond` holds.
#define KV_ASSERT(cond) \
    do { \
        if (!(cond)) ::korvane::selfcheck::abort_scenario("assertion failed: " #cond); \
    } while (0)

// Aborts the scenario unless `left == right`.
#define KV_ASSERT_EQ(left, right) ::korvane::selfcheck::assert_eq((left), (right), #left, #right)

// Aborts the scenario when `left == right`.
#define KV_ASSERT_NE(left, right) ::korvane::selfcheck::assert_ne((left), (right), #left, #right)
