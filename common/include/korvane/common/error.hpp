#pragma once
// Error values and results shared by every korvane component.

#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace korvane {

// A failure described by a message text. Operations that can fail return Result<T>;
// errors travel to the caller unchanged and are matched by their text.
struct Error {
    std::string message;

    // An error carrying the system's own description of `code`.
    static Error from_system(std::error_code code) { return Error{code.message()}; }

    // The message text (named after the usual "to string" idiom so call sites read naturally).
    const std::string& to_string() const noexcept { return message; }

    friend bool operator==(const Error&, const Error&) = default;
};

// Either a value or the Error that prevented it. Result<void> means "nothing or an error".
template <class T>
using Result = std::expected<T, Error>;

// Shorthand for returning a failure: `return fail("Packet too short");`.
inline std::unexpected<Error> fail(std::string message) {
    return std::unexpected<Error>(Error{std::move(message)});
}

}  // namespace korvane

template <>
struct fmt::formatter<korvane::Error> : fmt::formatter<std::string_view> {
    auto format(const korvane::Error& e, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.message, ctx);
    }
};
