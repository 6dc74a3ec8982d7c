#pragma once

#include <string>

namespace veldanor::files {

// The reason text for an error number, fixed English whatever the locale.
std::string ErrorText(int error_number);

}  // namespace veldanor::files
