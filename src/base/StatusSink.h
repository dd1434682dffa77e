#pragma once

#include <string_view>

namespace zephorn {

// Where announcements go: the large message over the logo for five seconds.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void ShowStatusMessage(std::string_view text) = 0;
};

} // namespace zephorn
