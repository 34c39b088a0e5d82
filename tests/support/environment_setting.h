#pragma once
// A test's changes to this process's environment, made alike on each
// system: what it sets, the program reads (platform/environment.h) and so
// does the C library.

#include <string>

namespace tamboro::testing {

// Sets the variable to `value` (UTF-8; "" sets it empty). Throws
// std::runtime_error when the system refuses.
void SetEnvironment(const std::string& name, const std::string& value);

// Removes the variable; nothing to do when it is not set.
void UnsetEnvironment(const std::string& name);

// Local times are made in this time zone from now on: TZ set ("UTC",
// "EST5": both systems read that form) and the C library told.
void UseTimeZone(const std::string& zone);

}  // namespace tamboro::testing
