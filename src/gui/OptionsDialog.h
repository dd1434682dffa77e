#pragma once

#include "core/settings/OptionsEditor.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zephorn {

class ClickableLabel;
class CommandRunner;
class OptionsLock;
class SettingsFile;

// The options dialog: every user setting on six pages. It is created once, hidden, and shown
// (on top of the other windows) by the main window through the options lock; each showing fills
// the controls from the settings. Changes reach the settings, the file and the lock only through
// OK or Apply (OptionsEditor); Cancel and the close box leave them as they were, Reset Defaults
// only fills the controls. Moving the mouse over a control lights its caption and explains it in
// the page's information panel.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    // Shows `text` to the host, modal, with one OK button.
    using MessageReporter = std::function<void(QWidget* parent, const QString& text)>;
    // Asks for a colour starting from `initial`; nothing when cancelled.
    using ColourChooser = std::function<std::optional<QColor>(QWidget* parent, QColor initial)>;

    // `settings`, `file` and `lock` must outlive the dialog.
    OptionsDialog(Settings& settings, const SettingsFile& file, OptionsLock& lock,
                  QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // nullptr restores the standard message box / colour dialog / process runner.
    void SetMessageReporter(MessageReporter reporter);
    void SetColourChooser(ColourChooser chooser);
    void SetCommandRunner(std::unique_ptr<CommandRunner> runner);
    // The program the file association opens playlists with; by default the running program.
    void SetProgramPath(std::string path) { programPath_ = std::move(path); }

Q_SIGNALS:
    // OK or Apply stored the settings: the main window shows what they say.
    void settingsApplied();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildViewPage();
    QWidget* BuildScrollPage();
    QWidget* BuildBehaviourPage();
    QWidget* BuildSearchPage();
    QWidget* BuildFilesPage();
    QWidget* BuildLockPage();
    void BuildHover();

    // settingsToControls and controlsToSettings, through OptionsValues.
    void ShowValues(const OptionsValues& values);
    OptionsValues ControlValues() const;
    void ShowColour(QColor colour);
    void UpdateDependants();
    // OK and Apply: returns whether the settings were stored and written.
    bool Save();

    void onOkClicked();
    void onCancelClicked();
    void onApplyClicked();
    void onResetClicked();
    void onColourClicked();
    void onAssociateClicked();
    void onQueueSizeChanged(const QString& text);
    void onPasswordChanged(const QString& text);

    void MouseMovedOver(QObject* control);
    void SetHighlighted(QWidget* control, bool highlighted);

    Settings& settings_;
    OptionsEditor editor_;
    MessageReporter reporter_;
    ColourChooser chooseColour_;
    std::unique_ptr<CommandRunner> runner_;
    std::string programPath_;
    QColor colour_;                // the swatch: the colour OK or Apply will store
    QColor lastChosen_{Qt::black}; // the colour dialog starts from the last one confirmed
    bool passwordEdited_ = false;  // PasswordEdited: the user changed the password box
    bool defaultsChosen_ = false;  // Reset Defaults was pressed since the dialog was filled
    bool fixingPassword_ = false;  // the letter check is changing the box itself

    // What a mouse movement over a control (or a background) does.
    struct Hover {
        QLabel* panel = nullptr;     // the information panel it writes, if any
        std::optional<QString> info; // its text there ("" empties it)
        QList<QWidget*> highlight;
        QList<QWidget*> reset;
        bool background = false; // only a movement over no child counts
    };
    QHash<QObject*, Hover> hover_;

    // The controls (objectName beside each).
    QLabel* titleLabel_ = nullptr;              // lblZXOptions
    QTabWidget* pages_ = nullptr;               // pcOptions
    QPushButton* okButton_ = nullptr;           // bbtnOK
    QPushButton* cancelButton_ = nullptr;       // bbtnCancel
    QPushButton* applyButton_ = nullptr;        // bbtnApply
    QPushButton* resetButton_ = nullptr;        // bbtnReset
    QHash<QString, QCheckBox*> checkBoxes_;     // by objectName (kOptionCheckBoxes)
    QLabel* colourLabel_ = nullptr;             // lblHighlightColor
    ClickableLabel* swatch_ = nullptr;          // lblCol
    QRadioButton* timeRemaining_ = nullptr;     // radTimeView item 0
    QRadioButton* timeElapsed_ = nullptr;       // radTimeView item 1
    QLabel* queueSizeLabel_ = nullptr;          // lblQueueSize
    QLineEdit* queueSizeEdit_ = nullptr;        // edQueueSize
    QLabel* songsLabel_ = nullptr;              // lblSongs
    QRadioButton* wholeButton_ = nullptr;       // radWhole
    QRadioButton* partialButton_ = nullptr;     // radPartial
    QRadioButton* intelligentButton_ = nullptr; // radIntelligent
    QPushButton* associateButton_ = nullptr;    // bbtnM3U
    QLabel* passwordLabel_ = nullptr;           // lblPassword
    QLineEdit* passwordEdit_ = nullptr;         // edPassword
    QLabel* viewInfo_ = nullptr;                // lblViewInfo
    QLabel* scrollInfo_ = nullptr;              // lblScrollInfo
    QLabel* behaviourInfo_ = nullptr;           // lblBInfo
    QLabel* searchInfo_ = nullptr;              // lblInfo
    QLabel* lockInfo_ = nullptr;                // lblLockInfo
};

} // namespace zephorn
