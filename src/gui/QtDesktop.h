#pragma once

#include "core/desktop/Desktop.h"

#include <QUrl>

namespace zephorn {

// The real desktop: documents and web addresses go to the desktop's default applications
// (QDesktopServices, which a test can catch with QDesktopServices::setUrlHandler), programs are
// found on the PATH and started detached.
class QtDesktop final : public Desktop {
public:
    void OpenDocument(const std::string& path, std::string_view fragment = {}) override;
    void OpenAddress(const std::string& address) override;
    std::string FindProgram(const std::string& name) override;
    void StartProgram(const std::string& program,
                      const std::vector<std::string>& arguments) override;

    // The file URL of `path` (made absolute), with `fragment` when one is given. Every character
    // of the path stays part of the path: a folder named "#1" or "100%" is no anchor or escape.
    static QUrl DocumentUrl(const std::string& path, std::string_view fragment = {});
};

} // namespace zephorn
