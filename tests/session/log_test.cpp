/*
 * Checks that the five per-module session logger accessors each hand back a logger with its fixed
 * name. It must be the same instance on every call, registered with spdlog under that name and
 * starting at warn level.
 */
#include "korvane/session/log.hpp"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <string>

namespace korvane::session {
namespace {

TEST(SessionLoggers, OneRegisteredLoggerPerModuleStartingAtWarning) {
    const std::pair<spdlog::logger& (*)(), std::string> loggers[] = {
        {&log::api, "korvane_session::session::api"},
        {&log::send, "korvane_session::session::send"},
        {&log::receive, "korvane_session::session::receive"},
        {&log::auth, "korvane_session::session::auth"},
        {&log::reliability, "korvane_session::session::reliability"},
    };
    for (const auto& [get, name] : loggers) {
        spdlog::logger& logger = get();
        EXPECT_EQ(logger.name(), name);
        // A second call must return the same object, not a new logger.
        EXPECT_EQ(&get(), &logger);
        EXPECT_EQ(spdlog::get(name).get(), &logger);
        EXPECT_EQ(logger.level(), spdlog::level::warn) << name;
    }
}

}  // namespace
}  // namespace korvane::session
