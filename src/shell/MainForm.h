#pragma once

#include "library/ProgressForm.h"
#include "shell/Jukebox.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QPushButton;

namespace zephorn {

class SongListView;

// The file dialogs the main window asks; tests put their own answers in.
struct FileDialogs {
    // The playlist to open, with `preset` preselected; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& preset)> openPlaylist;
    // Where to save the playlist; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> savePlaylist;

    static FileDialogs Standard();
};

// The main window. It owns the controls and wires them to the jukebox core; every handler is a
// few lines that call the core inside Guarded, so no error crosses the event loop.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    TMainForm(ProgramFiles files, std::string commandLinePlaylist, QWidget* parent = nullptr);
    ~TMainForm() override;

    Jukebox& Core() noexcept { return jukebox_; }
    TProgressForm& Progress() noexcept { return progress_; }
    void SetFileDialogs(FileDialogs dialogs) { dialogs_ = std::move(dialogs); }

    static constexpr const char* kCaption = "Zephorn 3.0";

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void FormCreate();
    void FormActivate();

    // Shows the list view that "Sort By Artist" names.
    void ApplySettings();
    void RefreshSongCount();

    void bbtnToggleClick();
    void btnOpenPlaylistClick();
    void btnSavePlaylistClick();
    void mNewPlaylistClick();
    void ExitProgram();

    TProgressForm progress_;
    Jukebox jukebox_;
    FileDialogs dialogs_;
    bool exiting_ = false;

    SongListView* LBFilename_ = nullptr;
    SongListView* lbArtist_ = nullptr;
    SongListView* lbTitle_ = nullptr;
    QLabel* lblSongs_ = nullptr;
    QLabel* lblAvailableSongs_ = nullptr;
    QLabel* lblAvailSongs_ = nullptr;
    QPushButton* bbtnToggle_ = nullptr;
    QPushButton* bbtnExit_ = nullptr;
    QAction* mNewPlaylist_ = nullptr;
    QAction* mOpenPlaylist_ = nullptr;
    QAction* mSavePlaylist_ = nullptr;
    QAction* mExit_ = nullptr;
};

} // namespace zephorn
