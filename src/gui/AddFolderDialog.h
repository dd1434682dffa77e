#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QModelIndex;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;
class QTimer;
class QTreeView;

namespace zephorn {

struct Settings;
class FolderNamesOnly;

// The Add Directory dialog: the host picks a folder (a folder tree, a drop-down of the mounted
// volumes, the folder's song files) and OK hands it back; the caller then replaces the library
// with Library::LoadDirectory(ChosenFolder()), with the sub-folders when WithSubfolders(). The
// dialog writes no setting itself.
//
// It stays on top and may be shown without being modal (show(), then folderChosen) or run with
// exec() (Accepted after OK). Each time it is shown it goes back to the setting "Last MP3 File
// Directory Used" (the home folder when that is empty). Its messages go through a replaceable
// reporter, so that tests need no message box.
class AddFolderDialog : public QDialog {
    Q_OBJECT

public:
    // Shows `text` to the host; by default a message box with one OK button.
    using MessageReporter = std::function<void(QWidget* parent, const QString& text)>;

    // Reads "Last MP3 File Directory Used" and "Highlight Color" from `settings` whenever it
    // needs them; `settings` must outlive every use of the dialog.
    explicit AddFolderDialog(const Settings& settings, QWidget* parent = nullptr);
    ~AddFolderDialog() override;

    // nullptr restores the standard message box.
    void SetMessageReporter(MessageReporter reporter);

    // Moves the tree, the volume drop-down, the file list and the path box to `folder`.
    // Returns false, changing nothing, when `folder` names no existing folder.
    bool SetFolder(const QString& folder);
    // The same for a folder given as the file system's bytes (the remembered folder): bytes
    // that are not valid UTF-8 are kept as they are, so that OK hands back the same folder.
    bool SetFolderBytes(const std::string& folder);
    // The folder the dialog shows (the path box's text), its bytes, and its song files by name.
    const QString& Folder() const noexcept { return folder_; }
    const std::string& FolderBytes() const noexcept { return folderBytes_; }
    const std::vector<std::string>& SongFiles() const noexcept { return songFiles_; }
    // The folder OK accepted, as bytes for Library::LoadDirectory; empty from each showing
    // until OK accepts one.
    const std::string& ChosenFolder() const noexcept { return chosen_; }
    // Whether the songs of the sub-folders are listed and loaded too (off at start).
    bool WithSubfolders() const;
    void SetWithSubfolders(bool on);

Q_SIGNALS:
    // OK accepted `folder`; the dialog is already hidden.
    void folderChosen(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // The tree's entry of a folder (invalid when the tree does not list it).
    QModelIndex FolderIndex(const QString& path) const;
    bool ShowFolder(const QString& shown, const std::string& bytes);
    void FillVolumes();
    void SelectVolumeOf(const QString& folder);
    void ShowMessage(std::string_view text);
    void SetCaptionColour(QPushButton* button, bool highlighted);

    // At each showing: the remembered folder, else the folder shown last, else the home folder.
    void GoToRememberedFolder();
    void onFolderChanged(); // the path box follows the tree
    void onVolumeActivated(int index);
    void onOkClicked();
    void onCancelClicked();

    const Settings& settings_;
    MessageReporter reporter_;
    QString folder_;
    std::string folderBytes_;
    std::vector<std::string> songFiles_;
    std::string chosen_;
    bool centred_ = false;
    QTimer* followTimer_ = nullptr; // keeps the current folder in view while the tree is read
    int followTicks_ = 0;

    QFileSystemModel* folderModel_ = nullptr;
    FolderNamesOnly* namesOnly_ = nullptr; // the tree's view of folderModel_: names only
    QStringListModel* fileModel_ = nullptr;
    // The controls, each with its objectName.
    QLabel* descriptionLabel_ = nullptr;  // lblDescription
    QTreeView* folderTree_ = nullptr;     // boxDir
    QComboBox* volumeBox_ = nullptr;      // boxDrive: the mounted volumes
    QListView* fileList_ = nullptr;       // boxFile: the folder's song files
    QLineEdit* pathEdit_ = nullptr;       // edDirectoryPath
    QCheckBox* subfoldersBox_ = nullptr;  // chkSubfolders: "Include subfolders"
    QLabel* foundLabel_ = nullptr;        // lblFound: what the search of sub-folders found
    QPushButton* okButton_ = nullptr;     // bbtnOK
    QPushButton* cancelButton_ = nullptr; // bbtnCancel
};

} // namespace zephorn
