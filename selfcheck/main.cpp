// korvane-selfcheck: runs the scenario table under GoogleTest. Exit status 0 only when every
// selected scenario passes; the usual --gtest_* options select, list and report.

#include <gtest/gtest.h>
#include <spdlog/cfg/env.h>

#include "check.hpp"
#include "scenarios.hpp"

namespace {

class ScenarioTest : public testing::Test {
public:
    explicit ScenarioTest(void (*body)()) : body_(body) {}
    // Runs the scenario; its first broken expectation ends it as a failure with its message.
    void TestBody() override {
        try {
            body_();
        } catch (const korvane::selfcheck::ScenarioAbort& abort) {
            GTEST_FAIL() << abort.what();
        }
    }

private:
    void (*body_)();
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    spdlog::cfg::load_env_levels();
    for (const auto& scenario : korvane::selfcheck::scenario_table()) {
        testing::RegisterTest(scenario.suite, scenario.name, nullptr, nullptr, scenario.file, 0,
                              [body = scenario.body]() -> testing::Test* {
                                  return new ScenarioTest(body);
                              });
    }
    return RUN_ALL_TESTS();
}
