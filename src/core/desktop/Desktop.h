#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

// What the program hands to the desktop: documents to open in the program the desktop
// associates with them, web addresses, and programs to start. The windows use the real desktop
// (gui/QtDesktop); tests use a fake that starts nothing. None of these waits for the program it
// starts. Paths are byte strings.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Opens the file at `path`, at the anchor `fragment` when one is given, in the program the
    // desktop associates with its type. Throws Error when the desktop refuses.
    virtual void OpenDocument(const std::string& path, std::string_view fragment = {}) = 0;
    // Opens a web address in the user's browser. Throws Error when the desktop refuses.
    virtual void OpenAddress(const std::string& address) = 0;
    // The full path of the executable `name` found on the PATH, or empty.
    virtual std::string FindProgram(const std::string& name) = 0;
    // Starts `program` with `arguments` and lets it run on its own. Throws Error when it cannot
    // be started.
    virtual void StartProgram(const std::string& program,
                              const std::vector<std::string>& arguments) = 0;
};

} // namespace zephorn
