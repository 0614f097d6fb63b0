#include "korvane/session/log.hpp"

#include <spdlog/common.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace korvane::session::log {
namespace {

std::shared_ptr<spdlog::sinks::sink> stderr_sink() {
    static const auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    return sink;
}

// Reuses a logger already registered under `name`; otherwise creates and registers one. The
// registry applies a level configured for the name (or its global level); spdlog's untouched
// default (info) becomes warning, so a program that configures nothing sees only warnings.
std::shared_ptr<spdlog::logger> make_logger(const char* name) {
    if (auto existing = spdlog::get(name)) return existing;
    auto logger = std::make_shared<spdlog::logger>(name, stderr_sink());
    try {
        spdlog::initialize_logger(logger);
    } catch (const spdlog::spdlog_ex&) {
        // Registered by someone else in the meantime: use theirs.
        if (auto existing = spdlog::get(name)) return existing;
    }
    if (logger->level() == spdlog::level::info) logger->set_level(spdlog::level::warn);
    return logger;
}

}  // namespace

spdlog::logger& api() {
    static const auto logger = make_logger(kApiName);
    return *logger;
}

spdlog::logger& send() {
    static const auto logger = make_logger(kSendName);
    return *logger;
}

spdlog::logger& receive() {
    static const auto logger = make_logger(kReceiveName);
    return *logger;
}

spdlog::logger& auth() {
    static const auto logger = make_logger(kAuthName);
    return *logger;
}

spdlog::logger& reliability() {
    static const auto logger = make_logger(kReliabilityName);
    return *logger;
}

}  // namespace korvane::session::log
