#pragma once

#include <QObject>

namespace zephorn {

struct Settings;

// The lock of the options dialog, for the current run only. Three states are kept together:
// protection (Settings::UsePasswordProtection), locked (Settings::OptionsLocked) and the check
// mark of the Tools menu's "&Lock Options". All three start off. Opening the options while
// locked asks for the password; a match opens them, and unless "Keep Locked" is ticked it takes
// the lock away. Nothing else of the program is locked.
class OptionsLock : public QObject {
    Q_OBJECT

public:
    explicit OptionsLock(Settings& settings, QObject* parent = nullptr);

    // What a request shows.
    enum class Shows { Nothing, OptionsDialog, PasswordWindow };

    bool Marked() const noexcept { return marked_; }
    bool Locked() const noexcept;
    bool Protected() const noexcept;

    // The Options button or Tools > "&Options...": the password window while locked, else the
    // options dialog. Changes nothing.
    Shows OptionsRequested() const noexcept;
    // Tools > "&Lock Options": with its mark, the password window (nothing changes); without,
    // locks at once, asking for no password.
    Shows LockItemClicked();
    // OK or Apply in the options dialog chose protection on or off: protection and the mark
    // follow at once; Apply() then makes the lock follow them.
    void ProtectionChosen(bool protect);
    // The lock follows the protection switch (the settings' apply step; also Cancel).
    void Apply();
    // A second after the password matched: with "Keep Locked" nothing changes (the options
    // open for this one visit); without, protection, lock and mark go off.
    void Unlocked(bool keepLocked);

Q_SIGNALS:
    // The mark, the protection or the lock changed.
    void changed();

private:
    Settings& settings_;
    bool marked_ = false;
};

} // namespace zephorn
