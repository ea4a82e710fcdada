#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace window {

// What the error box says when `action` ("Cannot send to Velmor") fails with `error`: the
// exception's own text when that says what failed, otherwise "<action>: <the reason in words>"
// ("Cannot send to Velmor: not enough memory").
std::string FailureText(std::string_view action, const std::exception& error);

// The same for a failure that no command of the window's own names (one of the toolkit's events).
std::string CommandFailureText(const std::exception& error);

// For the catch block of a command: throws the exception being handled again, as a
// std::runtime_error with FailureText(action, ...) when its own text does not say what failed.
[[noreturn]] void RethrowAsFailureOf(std::string_view action);

} // namespace window
