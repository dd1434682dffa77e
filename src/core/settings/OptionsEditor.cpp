/*
 * Converts between the shared Settings and the options dialog's control values. ValuesOf fills the
 * controls, and Current and Defaults choose which settings it shows. Save copies the controls back
 * into the settings, writes the file and hands protection to the lock. Protection goes through
 * OptionsLock rather than the check-box loop, so the protection switch and the lock's mark change
 * together, and Apply runs only after the write.
 */
#include "core/settings/OptionsEditor.h"

#include "core/settings/OptionsLock.h"
#include "core/settings/PasswordEntry.h"
#include "core/settings/PasswordHash.h"
#include "core/settings/SettingsFile.h"

namespace zephorn {

// Example: "30" gives 3*10+0 = 30 and passes. "31" fails the range, "0" and "07" fail the
// leading-zero test, and "123" fails the length test.
bool IsQueueSizeText(const QString& text) {
    if (text.isEmpty()) {
        return true;
    }
    if (text.size() > 2 || text.at(0) == u'0') {
        return false;
    }
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value >= 1 && value <= kMaxQueueSize;
}

OptionsValues OptionsEditor::ValuesOf(const Settings& settings) {
    OptionsValues values;
    values.shown = settings;
    const QString queueSize = QString::number(settings.QueueSize);
    // A stored size the box cannot hold, such as 0 or 45, shows as an empty box.
    values.queueSize = IsQueueSizeText(queueSize) ? queueSize : QString();
    return values;
}

OptionsValues OptionsEditor::Current() const {
    return ValuesOf(settings_);
}

OptionsValues OptionsEditor::Defaults() const {
    Settings defaults = settings_;
    defaults.loadDefaults();
    return ValuesOf(defaults);
}

void OptionsEditor::Save(const OptionsValues& values, bool defaultsChosen) {
    if (defaultsChosen) {
        settings_.loadDefaults(); // keeps the password and the lock
    }
    const Settings& shown = values.shown;
    for (const OptionCheckBox& box : kOptionCheckBoxes) {
        // Skipped here because ProtectionChosen sets it below, together with the lock's mark.
        if (box.setting != &Settings::UsePasswordProtection) {
            settings_.*box.setting = shown.*box.setting;
        }
    }
    // The box holds nothing or a valid size: an empty box (or anything else) stores 5.
    const bool sized = !values.queueSize.isEmpty() && IsQueueSizeText(values.queueSize);
    // The empty test comes first because IsQueueSizeText also accepts the empty text.
    settings_.QueueSize =
        (sized ? values.queueSize : QString::fromLatin1(kQueueSizeWhenEmpty)).toInt();
    settings_.HighlightColor = shown.HighlightColor;
    settings_.TimeView = shown.TimeView;
    settings_.SearchType = shown.SearchType;
    if (values.passwordEdited) {
        const QByteArray letters = CheckPasswordLetters(values.password).kept.toLatin1();
        settings_.PasswordHash =
            HashPassword(std::string_view(letters.constData(), letters.size()));
    }
    lock_.ProtectionChosen(shown.UsePasswordProtection);
    file_.writeToFile(settings_);
    lock_.Apply();
}

void OptionsEditor::Cancel() {
    lock_.Apply();
}

} // namespace zephorn
