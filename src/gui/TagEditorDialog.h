#pragma once

#include "core/tags/TagEditor.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace zephorn {

struct Settings;

// The "ID3 Tag Editor" window: the song selected in the song list with its tag's fields, the
// name spot, the read-only box, and Save, Remove, Rename, Hide, Back and Next. The TagEditor
// keeps the state and does the work; the window draws it after every change and hands in what
// the host types, chooses and clicks. Messages go through a replaceable reporter, so that tests
// need no message box.
//
// It lives for the whole run and is only shown and hidden. ShowOnTop (the Tools menu) puts it on
// top of the other windows; hiding it returns it to the normal window style.
class TagEditorDialog : public QDialog {
    Q_OBJECT

public:
    // Shows `text` to the host; by default a message box with one OK button.
    using MessageReporter = std::function<void(QWidget* parent, const QString& text)>;

    static constexpr int kWidth = 291;
    static constexpr int kHeight = 316;

    // Reads "Highlight Color" from `settings` whenever it draws; `editor` and `settings` must
    // outlive the window.
    TagEditorDialog(TagEditor& editor, const Settings& settings, QWidget* parent = nullptr);
    ~TagEditorDialog() override;

    // nullptr restores the standard message box.
    void SetMessageReporter(MessageReporter reporter);
    // Shows the window, on top of the other windows.
    void ShowOnTop();
    TagEditor& Editor() noexcept { return editor_; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ConnectControls();
    // Draws what the editor holds.
    void Render();
    // Runs a command of the editor and shows its message, if any.
    void Run(const std::function<TagEditor::Message()>& command);
    void FillAlbumList();
    QColor HighlightColour() const;
    void SetTextColour(QWidget* field, bool marked);
    void SetCaptionColour(QPushButton* button, bool highlighted);

    TagEditor& editor_;
    const Settings& settings_;
    MessageReporter reporter_;
    bool centred_ = false;
    QHash<QObject*, TagButton> buttons_;

    // The controls, each with its objectName.
    QLabel* descriptionLabel_ = nullptr;  // lblTagDesc
    QLabel* highlightLabel_ = nullptr;    // lblHighlightDesc
    QWidget* spot_ = nullptr;             // circle: red or green
    QLineEdit* fileNameEdit_ = nullptr;   // edFileName: display only
    QWidget* fileNameHint_ = nullptr;     // Shape1: over edFileName, the whole name as its hint
    QLineEdit* titleEdit_ = nullptr;      // edTitle
    QLineEdit* artistEdit_ = nullptr;     // edArtist
    QComboBox* albumBox_ = nullptr;       // cbAlbum: free text, the artist's albums to choose
    QLineEdit* yearEdit_ = nullptr;       // edYear
    QLineEdit* commentEdit_ = nullptr;    // edComment
    QComboBox* genreBox_ = nullptr;       // cbGenre
    QCheckBox* readOnlyBox_ = nullptr;    // chkReadOnly
    QPushButton* saveButton_ = nullptr;   // bbtnSave
    QPushButton* removeButton_ = nullptr; // bbtnRemove
    QPushButton* renameButton_ = nullptr; // bbtnRename
    QPushButton* hideButton_ = nullptr;   // bbtnHide
    QPushButton* backButton_ = nullptr;   // bbtnBack
    QPushButton* nextButton_ = nullptr;   // bbtnNext
    QListView* editedSongView_ = nullptr; // lbTemp: hidden, the song shown
    QListView* albumSongsView_ = nullptr; // lbTemp2: hidden, FillAlbumList's songs
};

} // namespace zephorn
