#pragma once

#include "core/settings/Settings.h"

#include <QString>
#include <array>

namespace zephorn {

class OptionsLock;
class SettingsFile;

// What the options dialog's controls show. `shown` holds the settings as the controls stand:
// each check box's tick in the field it stands for (kOptionCheckBoxes; "Use Password
// Protection" in UsePasswordProtection), the Time View item, the selected search button and
// the colour of the swatch. The two text boxes are kept as text.
struct OptionsValues {
    Settings shown;
    QString queueSize;           // edQueueSize: "" or "1" to "30"
    QString password;            // edPassword: letters only; never the stored password
    bool passwordEdited = false; // the user changed the password box since it was filled
};

// A check box of the dialog (its objectName) and the setting it shows.
struct OptionCheckBox {
    const char* name;
    bool Settings::*setting;
};
inline constexpr std::array<OptionCheckBox, 12> kOptionCheckBoxes = {{
    {"chkDoNotShow", &Settings::DoNotShowSplashScreen},
    {"chkSortByArtist", &Settings::SortByArtist},
    {"chkShowHelp", &Settings::ShowRolloverHelp},
    {"chkScrollingTitles", &Settings::AllowScrollingTitles},
    {"chkScrollInTaskbar", &Settings::AllowScrollingInTaskbar},
    {"chkMainScroll", &Settings::AllowScrollingInMainWindow},
    {"chkAllowDuplicates", &Settings::AllowDuplicates},
    {"chkAllowPlaylistDelete", &Settings::AllowPlaylistDeleting},
    {"chkAllowQueueModification", &Settings::AllowQueueModification},
    {"chkAllowQueueDelete", &Settings::AllowQueueDeleting},
    {"chkAllowQueueShuffle", &Settings::AllowQueueShuffle},
    {"chkPassword", &Settings::UsePasswordProtection},
}};

// Check boxes that are enabled only while their master is ticked; their ticks stay as they are
// and are saved as shown.
struct DependentCheckBox {
    const char* name;
    const char* master;
};
inline constexpr std::array<DependentCheckBox, 4> kDependentCheckBoxes = {{
    {"chkScrollInTaskbar", "chkScrollingTitles"},
    {"chkMainScroll", "chkScrollingTitles"},
    {"chkAllowQueueDelete", "chkAllowQueueModification"},
    {"chkAllowQueueShuffle", "chkAllowQueueModification"},
}};

// The queue size box holds nothing or exactly one of "1" to "30": no leading zero, blank or
// sign. Any other text empties the box.
bool IsQueueSizeText(const QString& text);
inline constexpr int kMaxQueueSize = 30;
// OK and Apply fill an empty queue size box with this.
inline constexpr const char* kQueueSizeWhenEmpty = "5";

// The options dialog's logic: filling the controls from the settings, Reset Defaults, and
// storing the controls on OK or Apply. Nothing reaches the settings, the file or the lock before
// OK or Apply: Reset Defaults only fills the controls, so Cancel (or the close box) leaves
// everything as it was.
class OptionsEditor {
public:
    OptionsEditor(Settings& settings, const SettingsFile& file, OptionsLock& lock)
        : settings_(settings), file_(file), lock_(lock) {}

    // The controls for the settings in force (the password box empty, not edited).
    OptionsValues Current() const;
    // The controls for the defaults, the password unchanged: what Reset Defaults shows.
    OptionsValues Defaults() const;

    // OK and Apply: the controls go into the settings (after Reset Defaults, `defaultsChosen`,
    // the settings without a control return to their defaults too: the remembered folders and
    // playlist), protection and the lock's mark follow "Use Password Protection", the file is
    // written, and the lock follows protection. The password changes only when the box was
    // edited: to the empty password when emptied, else to the hash of its text. A failed write
    // throws IoError with the settings already changed and the lock not yet applied.
    void Save(const OptionsValues& values, bool defaultsChosen);
    // Cancel: nothing was changed; the lock follows protection as always.
    void Cancel();

    // The values of the controls for `settings`.
    static OptionsValues ValuesOf(const Settings& settings);

private:
    Settings& settings_;
    const SettingsFile& file_;
    OptionsLock& lock_;
};

} // namespace zephorn
