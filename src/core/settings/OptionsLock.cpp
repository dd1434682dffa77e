/*
 * Keeps the options lock in the shared Settings (UsePasswordProtection, OptionsLocked) plus its
 * own menu mark. It emits changed after each step that writes them, so anything watching can
 * follow the three states.
 */
#include "core/settings/OptionsLock.h"

#include "core/settings/Settings.h"

namespace zephorn {

OptionsLock::OptionsLock(Settings& settings, QObject* parent)
    : QObject(parent), settings_(settings) {}

bool OptionsLock::Locked() const noexcept {
    return settings_.OptionsLocked;
}

bool OptionsLock::Protected() const noexcept {
    return settings_.UsePasswordProtection;
}

OptionsLock::Shows OptionsLock::OptionsRequested() const noexcept {
    return settings_.OptionsLocked ? Shows::PasswordWindow : Shows::OptionsDialog;
}

OptionsLock::Shows OptionsLock::LockItemClicked() {
    if (marked_) {
        return Shows::PasswordWindow;
    }
    marked_ = true;
    settings_.UsePasswordProtection = true;
    settings_.OptionsLocked = true;
    Q_EMIT changed();
    return Shows::Nothing;
}

void OptionsLock::ProtectionChosen(bool protect) {
    settings_.UsePasswordProtection = protect;
    // The mark tracks protection, so turning protection off also clears the mark on the menu item.
    marked_ = protect;
    Q_EMIT changed();
}

void OptionsLock::Apply() {
    settings_.applyLock();
    Q_EMIT changed();
}

void OptionsLock::Unlocked(bool keepLocked) {
    if (keepLocked) {
        // Keeping the lock leaves all three states as they are and sends no signal.
        return;
    }
    settings_.UsePasswordProtection = false;
    settings_.OptionsLocked = false;
    marked_ = false;
    Q_EMIT changed();
}

} // namespace zephorn
