/*
 * Opens the home page, the help page and a sound mixer through the Desktop interface, trying
 * candidates in a fixed order and taking the first that is there. The home page path writes a CR
 * LF shortcut file before it opens the address. The help and mixer paths throw Error naming every
 * place or program tried when none exists.
 */
#include "core/desktop/Launchers.h"

#include "base/Errors.h"
#include "base/FileIo.h"
#include "base/TextCodec.h"
#include "core/desktop/Desktop.h"

#include <filesystem>
#include <sys/stat.h>

namespace zephorn {

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular help file counts; a folder or a missing
    // path does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string HomePageShortcut(std::string_view address) {
    std::string root(address);
    // An empty address becomes "/", and "a/b" becomes "a/b/"; a trailing "/" is not doubled.
    if (root.empty() || root.back() != '/') {
        root.push_back('/');
    }
    const std::string lines[] = {
        "[DEFAULT]",
        "BASEURL=" + root,
        "",
        "[DOC#9#10]",
        "BASEURL=" + root + "title.htm",
        "",
        "[DOC#9#11#12]",
        "BASEURL=" + root + "left.htm",
        "",
        "[DOC#9#11#13]",
        "BASEURL=" + root + "main.shtml",
        "",
        "[InternetShortcut]",
        "URL=" + root,
        "Modified=40BC4F45B1A1BF01A2",
    };
    std::string text;
    for (const std::string& line : lines) {
        // Every line, the last included, ends in CR LF.
        text.append(line).append("\r\n");
    }
    return text;
}

void OpenHomePage(Desktop& desktop, std::string_view address, const std::string& shortcutPath,
                  const std::vector<std::string>& helpPages) {
    if (address.empty()) {
        OpenHelp(desktop, helpPages);
        return;
    }
    // The shortcut is written before the browser is asked, so a failed write throws before
    // anything opens.
    WriteFileAtomically(shortcutPath, HomePageShortcut(address));
    desktop.OpenAddress(std::string(address));
}

std::vector<std::string> HelpPagePlaces(const std::string& programFolder) {
    namespace fs = std::filesystem;
    const fs::path folder(programFolder);
    // lexically_normal folds the "..": for the folder /usr/bin the second place is
    // /usr/share/zephorn/help/zephorn-help.html.
    return {
        (folder / "help" / "zephorn-help.html").lexically_normal().string(),
        (folder / ".." / "share" / "zephorn" / "help" / "zephorn-help.html")
            .lexically_normal()
            .string(),
    };
}

void OpenHelp(Desktop& desktop, const std::vector<std::string>& places) {
    for (const std::string& place : places) {
        if (IsFile(place)) {
            desktop.OpenDocument(place, kHelpAnchor);
            return;
        }
    }
    std::string message = "The help page was not found. Looked for ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Joins the places as "a, b and c"; with two places it is "a and b".
        message.append(i == 0                   ? ""
                       : i + 1 == places.size() ? " and "
                                                : ", ")
            .append(Utf8Text(places[i]));
    }
    throw Error(message + ".");
}

const std::vector<MixerProgram>& KnownMixers() {
    // PulseAudio's and PipeWire's own volume controls first, then the desktops' sound settings.
    static const std::vector<MixerProgram> mixers = {
        {"pavucontrol", {"--tab=3"}}, // its output devices, like the volume control's master
        {"pavucontrol-qt", {}},       {"pwvucontrol", {}},
        {"mate-volume-control", {}},  {"gnome-control-center", {"sound"}},
    };
    return mixers;
}

void ShowMixer(Desktop& desktop) {
    for (const MixerProgram& mixer : KnownMixers()) {
        const std::string path = desktop.FindProgram(std::string(mixer.name));
        if (!path.empty()) {
            desktop.StartProgram(path, mixer.arguments);
            return;
        }
    }
    std::string names;
    const std::vector<MixerProgram>& mixers = KnownMixers();
    for (std::size_t i = 0; i < mixers.size(); ++i) {
        // The same joining as in OpenHelp, with " or " before the last name.
        names.append(i == 0 ? "" : i + 1 == mixers.size() ? " or " : ", ").append(mixers[i].name);
    }
    throw Error("No sound mixer was found. Install one of " + names + " (looked for on the PATH).");
}

} // namespace zephorn
