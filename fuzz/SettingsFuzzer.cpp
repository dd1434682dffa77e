// The settings file's reader over bytes. Whatever it accepts, the writer writes in a form the
// reader takes back to the same settings, and writing those again gives the same bytes.

#include "FuzzCheck.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zephorn::Settings;
    using zephorn::SettingsFile;
    Settings settings;
    settings.loadDefaults();
    bool clearText = false;
    if (!SettingsFile::Parse(zephorn::fuzz::AsText(data, size), settings, clearText)) {
        return 0;
    }
    // A password is stored as nothing or as a hash, never in clear text.
    FUZZ_CHECK(!clearText || settings.PasswordHash.size() == 64);

    const std::string written = SettingsFile::Format(settings);
    Settings again;
    bool clearTextAgain = true;
    FUZZ_CHECK(SettingsFile::Parse(written, again, clearTextAgain));
    FUZZ_CHECK(!clearTextAgain);
    FUZZ_CHECK(again == settings);
    FUZZ_CHECK(SettingsFile::Format(again) == written);
    return 0;
}
