#pragma once

#include "base/Errors.h"
#include "core/desktop/Desktop.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zephorn::testing {

// A desktop that opens and starts nothing: it remembers what it was asked, finds the programs it
// is told are installed, and refuses when told to.
class FakeDesktop : public Desktop {
public:
    void OpenDocument(const std::string& path, std::string_view fragment = {}) override {
        if (refuse) {
            throw Error("The desktop has no program to open " + path + ".");
        }
        documents.push_back({path, std::string(fragment)});
    }
    void OpenAddress(const std::string& address) override {
        if (refuse) {
            throw Error("The desktop has no web browser to open " + address + ".");
        }
        addresses.push_back(address);
    }
    std::string FindProgram(const std::string& name) override {
        looked.push_back(name);
        return installed.count(name) != 0 ? "/usr/bin/" + name : std::string();
    }
    void StartProgram(const std::string& program,
                      const std::vector<std::string>& arguments) override {
        started.push_back({program, arguments});
    }

    bool refuse = false;
    std::set<std::string> installed;
    std::vector<std::pair<std::string, std::string>> documents; // path, fragment
    std::vector<std::string> addresses;
    std::vector<std::string> looked;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
};

} // namespace zephorn::testing
