#pragma once
// Scenario expectations. A failed boolean expectation reports "assertion failed: <expression>";
// a failed equality reports both values. Each aborts the running scenario at once: the plain
// forms return from the function, the CO_ forms `co_return` from a coroutine.

#include <gtest/gtest.h>

#define KV_FAIL_NOW_(message) \
    GTEST_MESSAGE_(message, ::testing::TestPartResult::kFatalFailure)

// Plain scenario: abort unless `cond` holds.
#define KV_ASSERT(cond) \
    do { \
        if (!(cond)) { \
            KV_FAIL_NOW_("assertion failed: " #cond); \
            return; \
        } \
    } while (0)

// Plain scenario: abort with `message` unless `cond` holds (for the "should ..." expectations).
#define KV_EXPECT_OR_ABORT(cond, message) \
    do { \
        if (!(cond)) { \
            KV_FAIL_NOW_(message); \
            return; \
        } \
    } while (0)

// Coroutine scenario: abort unless `cond` holds.
#define KV_CO_ASSERT(cond) \
    do { \
        if (!(cond)) { \
            KV_FAIL_NOW_("assertion failed: " #cond); \
            co_return; \
        } \
    } while (0)

// Coroutine scenario: abort with `message` unless `cond` holds.
#define KV_CO_EXPECT_OR_ABORT(cond, message) \
    do { \
        if (!(cond)) { \
            KV_FAIL_NOW_(message); \
            co_return; \
        } \
    } while (0)

// Coroutine scenario: abort unless `a == b`, reporting both values.
#define KV_CO_ASSERT_EQ(a, b) \
    do { \
        const ::testing::AssertionResult kv_result_ = \
            ::testing::internal::EqHelper::Compare(#a, #b, a, b); \
        if (!kv_result_) { \
            KV_FAIL_NOW_(kv_result_.failure_message()); \
            co_return; \
        } \
    } while (0)
