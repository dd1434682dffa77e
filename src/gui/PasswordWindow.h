#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zephorn {

struct Settings;

// What the password window is asked for: the texts it shows and what a match grants.
struct PasswordRequest {
    // Shown while the entry does not match.
    QString prompt = QStringLiteral("Please enter Password to unlock the Options Screen.");
    // Shown, in the highlight colour, once it matches.
    QString success = QStringLiteral("Password Correct. Zephorn Options Unlocked!");
    // Called a second after a match, the window already hidden, with the tick of "Keep Locked".
    std::function<void(bool keepLocked)> granted;
};

// The password window: an entry box, an on-screen keyboard of the 26 letters (so the mouse
// alone will do), "Hide Password" and "Keep Locked". The entry is checked against the options
// password (Settings::PasswordHash) after every change, with no Enter key; a second after a match
// the window hides and grants the request. It is created once and only shown and hidden; the
// entry is emptied whenever it hides, and the two check boxes keep their ticks for the run.
class PasswordWindow : public QDialog {
    Q_OBJECT

public:
    // Shows `text` to the host, modal, with one OK button.
    using MessageReporter = std::function<void(QWidget* parent, const QString& text)>;

    // Reads the password hash and the highlight colour from `settings` whenever it checks.
    explicit PasswordWindow(const Settings& settings, QWidget* parent = nullptr);
    ~PasswordWindow() override;

    // Shows the window on top of the others with an empty entry, for `request`. A window
    // already shown takes the new request and starts again.
    void Ask(PasswordRequest request);
    void SetMessageReporter(MessageReporter reporter);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildControls();
    // The check after every change of the entry, at every showing and every activation.
    void CheckPassword();
    void ShowResult(bool matched);
    void SetCloseHighlighted(bool highlighted);
    void onCorrectTimer();

    const Settings& settings_;
    MessageReporter reporter_;
    PasswordRequest request_;
    bool checking_ = false; // the check itself is changing the entry

    QLineEdit* entry_ = nullptr;         // edPassword
    QCheckBox* hidePassword_ = nullptr;  // chkHidePassword
    QCheckBox* keepLocked_ = nullptr;    // chkKeepLocked
    QLabel* resultLabel_ = nullptr;      // lblResult
    QPushButton* closeButton_ = nullptr; // bbtnClose
    QTimer* correctTimer_ = nullptr;     // correctTimer: one shot, 1 s after a match
};

} // namespace zephorn
