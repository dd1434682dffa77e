#pragma once

#include <string>

namespace zephorn {

// The folder for the settings file, the error log and "recent.m3u": the folder of the running
// executable when it is writable and not an installed program's, otherwise the per-user data
// folder, created on first use.
// Ends with "/". Needs a QCoreApplication.
std::string ProgramDirectory();

} // namespace zephorn
