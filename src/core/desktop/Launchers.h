#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

class Desktop;

// The home page: the product web page when the program was built with an address, else the
// help page.
//
// With an address, the Internet shortcut file `shortcutPath` ("temp.url" in the program's
// folder) is written anew (HomePageShortcut) and the address itself is opened in the browser
// (desktops have no opener of shortcut files). Throws IoError when the shortcut cannot be
// written and Error when the desktop refuses; nothing is opened then.
void OpenHomePage(Desktop& desktop, std::string_view address, const std::string& shortcutPath,
                  const std::vector<std::string>& helpPages);

// The text of the Internet shortcut file to `address` (a site root; a "/" is added when it has
// none): fifteen lines ended by CR LF, naming the site and its three frame pages.
std::string HomePageShortcut(std::string_view address);

// Where the help page may be, in the order it is looked for: beside the program
// (<folder>/help/zephorn-help.html, as the build lays it out) and where an installed program's
// shared files are (<folder>/../share/zephorn/help/zephorn-help.html).
std::vector<std::string> HelpPagePlaces(const std::string& programFolder);
inline constexpr std::string_view kHelpAnchor = "IDH_Intro";
// Opens the first help page of `places` that exists at its introduction. Throws Error naming the
// places looked at when there is none.
void OpenHelp(Desktop& desktop, const std::vector<std::string>& places);

// A sound mixer the desktop may have, and the arguments it is started with.
struct MixerProgram {
    std::string_view name;
    std::vector<std::string> arguments;
};
// The mixers looked for on the PATH, in this order.
const std::vector<MixerProgram>& KnownMixers();
// Starts the first known mixer found on the PATH. Throws Error naming every mixer looked for
// when none is there.
void ShowMixer(Desktop& desktop);

} // namespace zephorn
