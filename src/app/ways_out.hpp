#pragma once

#include <functional>
#include <string_view>

#include "air/air_file.hpp"
#include "app/program_exit.hpp"

namespace veldanor::app {

// Waits for a key, having first made the terminal read keys raw and then called its argument,
// which puts the prompt up: so that every key pressed once the prompt shows is a key.
using KeyAwaiter = std::function<void(const std::function<void()>& show_prompt)>;

// Completes either way out once the exit object has reached main: takes the display down,
// and for a failure writes "\r\n" and the failure report to standard output, closes the
// file, and asks for a key (`await_key` waits for it) only when standard input and output
// are both terminals. Returns the exit status (0 or 255). A failure's `note`, when there is
// one, follows the report on standard error as a line of its own.
int CompleteExit(const ProgramExit& exit, const std::function<void()>& display_down,
                 const KeyAwaiter& await_key, air::AirFile& file, std::string_view note = {});

}  // namespace veldanor::app
