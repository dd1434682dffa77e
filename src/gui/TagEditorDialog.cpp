/*
 * Lays out the ID3 tag editor dialog at fixed pixel places and keeps it as a view of a TagEditor,
 * which holds all the state. Render copies that state into the fields whenever the editor emits
 * changed and after every command. Typed text goes to editor_.SetText field by field, while the
 * button and read-only clicks go through Run, which calls the command, renders, then passes any
 * message it returns to the reporter. Render writes under QSignalBlocker, so its own updates do
 * not come back as edits. Unsaved fields and the captions chosen on hover take the settings'
 * highlight colour. The spot shows green or red as the editor's SpotGreen says, and the album box
 * fetches its list from the editor just before it drops down.
 */
#include "gui/TagEditorDialog.h"

#include "base/TextCodec.h"
#include "core/settings/Settings.h"
#include "gui/DialogLook.h"
#include "gui/ErrorReport.h"
#include "gui/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>

namespace zephorn {

namespace {

// The smallest size the dialog may be shrunk to; setMaximumSize keeps it from growing past kWidth
// by kHeight.
constexpr int kSmallest = 100;
constexpr int kFontPixels = 11;

// The default reporter: a modal box with no icon and only OK, which blocks until it is dismissed.
void ShowMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Zephorn 3.0"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

// The round spot that tells whether the file is named after its tag.
class Spot : public QWidget {
public:
    explicit Spot(QWidget* parent) : QWidget(parent) {}
    // Repaints only on a real change. The spot starts red until Render sets it.
    void SetColour(const QColor& colour) {
        if (colour_ != colour) {
            colour_ = colour;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour_.darker(150), 1));
        painter.setBrush(colour_);
        // The half-pixel inset keeps the one-pixel antialiased outline inside the widget's rect,
        // so the circle is not clipped at its edges.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor colour_ = Qt::red;
};

// The album box: it asks for its list just before it drops down.
class AlbumBox : public QComboBox {
public:
    explicit AlbumBox(QWidget* parent) : QComboBox(parent) {}
    std::function<void()> beforeDropDown;

    // The list is filled before the base call, so the popup opens on the fresh items.
    void showPopup() override {
        if (beforeDropDown) {
            beforeDropDown();
        }
        QComboBox::showPopup();
    }
};

QLabel* MakeLabel(const char* text, const char* name, QWidget* parent, QRect place) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(place);
    return label;
}

QPushButton* MakeButton(const char* text, const char* name, const char* hint, QWidget* parent,
                        QRect place) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setToolTip(QString::fromUtf8(hint));
    button->setGeometry(place);
    // A dialog's push buttons are auto-default otherwise, and Enter in a field would then press
    // one of them, such as Save.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeEdit(const char* name, QWidget* parent, QRect place) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(place);
    return edit;
}

// Rows of the captions and fields: the caption's left edge, the field's, and the rows' tops.
constexpr int kCaptionLeft = 4;
constexpr int kCaptionWidth = 60;
constexpr int kFieldLeft = 66;
constexpr int kFieldWidth = 219;
constexpr int kRowHeight = 21;
constexpr int kFirstRow = 80;
constexpr int kRowStep = 23;

// Example: row 3 (Album) has its top at 80 + 3 × 23 = 149; the caption spans x 4 to 64 and the
// field starts at 66, both 21 high.
QRect CaptionAt(int row) {
    return {kCaptionLeft, kFirstRow + row * kRowStep, kCaptionWidth, kRowHeight};
}
// A narrower width is passed for Year (60) and Genre (160).
QRect FieldAt(int row, int width = kFieldWidth) {
    return {kFieldLeft, kFirstRow + row * kRowStep, width, kRowHeight};
}

} // namespace

TagEditorDialog::TagEditorDialog(TagEditor& editor, const Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      editor_(editor), settings_(settings), reporter_(ShowMessageBox) {
    setObjectName(QStringLiteral("TTagForm"));
    setWindowTitle(QStringLiteral("ID3 Tag Editor"));
    QFont small = font();
    small.setPixelSize(kFontPixels);
    setFont(small);
    BuildControls();
    ConnectControls();
    resize(kWidth, kHeight);
    setMaximumSize(kWidth, kHeight);
    setMinimumSize(kSmallest, kSmallest);
    setMouseTracking(true); // the background returns the captions to normal
    Render();
}

TagEditorDialog::~TagEditorDialog() = default;

void TagEditorDialog::BuildControls() {
    descriptionLabel_ = MakeLabel(
        "Here you can make changes to the ID3 Tags that are stored inside the MP3 files. If a "
        "file does not have a tag, Zephorn will recommend a tag to use.",
        "lblTagDesc", this, {6, 4, 279, 44});
    descriptionLabel_->setWordWrap(true);
    descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    highlightLabel_ = MakeLabel("Note: All unsaved Changes are in the Highlighted Color",
                                "lblHighlightDesc", this, {6, 50, 258, 28});
    highlightLabel_->setWordWrap(true);
    highlightLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    spot_ = new Spot(this);
    spot_->setObjectName(QStringLiteral("circle"));
    spot_->setGeometry(270, 57, 14, 14);
    spot_->setToolTip(QStringLiteral(
        "This Spot is Red when the FileName differs from the information stored in the Tag, and "
        "Green when they are the Same..."));

    MakeLabel("FileName", "lblFileName", this, CaptionAt(0));
    fileNameEdit_ = MakeEdit("edFileName", this, FieldAt(0));
    fileNameEdit_->setEnabled(false);
    // An overlay with the disabled field's rectangle, raised above it so the pointer meets it. The
    // event filter keeps its tooltip set to the file name.
    fileNameHint_ = new QWidget(this);
    fileNameHint_->setObjectName(QStringLiteral("Shape1"));
    fileNameHint_->setGeometry(FieldAt(0));
    fileNameHint_->installEventFilter(this);
    fileNameHint_->raise();

    MakeLabel("Title", "lblTitle", this, CaptionAt(1));
    titleEdit_ = MakeEdit("edTitle", this, FieldAt(1));
    MakeLabel("Artist", "lblArtist", this, CaptionAt(2));
    artistEdit_ = MakeEdit("edArtist", this, FieldAt(2));
    MakeLabel("Album", "lblAlbum", this, CaptionAt(3));
    auto* album = new AlbumBox(this);
    album->beforeDropDown = [this] { FillAlbumList(); };
    albumBox_ = album;
    albumBox_->setObjectName(QStringLiteral("cbAlbum"));
    albumBox_->setEditable(true);
    // Typed text is never added as a list item; only the edit text reaches the editor.
    albumBox_->setInsertPolicy(QComboBox::NoInsert);
    albumBox_->setGeometry(FieldAt(3));
    MakeLabel("Year", "lblYear", this, CaptionAt(4));
    yearEdit_ = MakeEdit("edYear", this, FieldAt(4, 60));
    MakeLabel("Comment", "lblComment", this, CaptionAt(5));
    commentEdit_ = MakeEdit("edComment", this, FieldAt(5));
    MakeLabel("Genre", "lblGenre", this, CaptionAt(6));
    genreBox_ = new QComboBox(this);
    genreBox_->setObjectName(QStringLiteral("cbGenre"));
    genreBox_->setGeometry(FieldAt(6, 160));
    genreBox_->setToolTip(
        QStringLiteral("This version of Zephorn does not support Genres. This feature will be "
                       "included in later releases..."));
    for (const std::string& item : TagEditor::GenreItems()) {
        genreBox_->addItem(QString::fromStdString(item));
    }
    // Shows no genre until Render sets the editor's GenreItem.
    genreBox_->setCurrentIndex(-1);
    genreBox_->setEnabled(false);

    readOnlyBox_ = new QCheckBox(QStringLiteral("Read only"), this);
    readOnlyBox_->setObjectName(QStringLiteral("chkReadOnly"));
    readOnlyBox_->setGeometry(kFieldLeft, 242, 150, 18);
    readOnlyBox_->setToolTip(QStringLiteral(
        "This check box shows whether or not the file is read-only. The read-only status cannot "
        "be changed for files stored on CD-ROMs..."));

    saveButton_ = MakeButton("Save Tag", "bbtnSave",
                             "All changes to the ID3 Tag will be saved to the song...", this,
                             {6, 263, 90, 24});
    removeButton_ = MakeButton("Remove Tag", "bbtnRemove", "Removes the tag from the MP3 file...",
                               this, {100, 263, 90, 24});
    renameButton_ = MakeButton("Rename File", "bbtnRename",
                               "Renames the actual file using the ID3 tag information...", this,
                               {194, 263, 91, 24});
    backButton_ = MakeButton("", "bbtnBack", "Selects the Previous Song in the Playlist...", this,
                             {6, 290, 44, 24});
    backButton_->setIcon(GlyphIcon(Glyph::Back));
    hideButton_ =
        MakeButton("Hide Editor", "bbtnHide", "Hides this screen and returns to Zephorn...", this,
                   {100, 290, 90, 24});
    nextButton_ = MakeButton("", "bbtnNext", "Shows the Next song in the Playlist...", this,
                             {241, 290, 44, 24});
    nextButton_->setIcon(GlyphIcon(Glyph::Forward));
    // Maps each button to its role for RolloverCaptions. The filter installed below catches Enter
    // on each button.
    buttons_ = {{saveButton_, TagButton::Save},     {removeButton_, TagButton::Remove},
                {renameButton_, TagButton::Rename}, {hideButton_, TagButton::Hide},
                {backButton_, TagButton::Back},     {nextButton_, TagButton::Next}};
    for (QObject* button : buttons_.keys()) {
        button->installEventFilter(this);
    }

    // The editor's two working lists, never shown.
    editedSongView_ = new QListView(this);
    editedSongView_->setObjectName(QStringLiteral("lbTemp"));
    // The models belong to the editor; setModel does not take ownership of them.
    editedSongView_->setModel(&editor_.EditedSongList());
    editedSongView_->hide();
    albumSongsView_ = new QListView(this);
    albumSongsView_->setObjectName(QStringLiteral("lbTemp2"));
    albumSongsView_->setModel(&editor_.AlbumSongs());
    albumSongsView_->hide();
}

void TagEditorDialog::ConnectControls() {
    connect(&editor_, &TagEditor::changed, this, &TagEditorDialog::Render);
    // textChanged fires for program-set text as well as typing, which is why Render blocks the
    // edits' signals while writing them.
    const auto typed = [this](QLineEdit* edit, TagField field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            Guarded(this, [&] { editor_.SetText(field, text.toStdString()); });
        });
    };
    typed(titleEdit_, TagField::Title);
    typed(artistEdit_, TagField::Artist);
    typed(yearEdit_, TagField::Year);
    typed(commentEdit_, TagField::Comment);
    connect(albumBox_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        Guarded(this, [&] { editor_.SetText(TagField::Album, text.toStdString()); });
    });
    // activated fires only for a user choice, not for setCurrentIndex in Render.
    connect(genreBox_, &QComboBox::activated, this,
            [this](int item) { Guarded(this, [&] { editor_.ChooseGenre(item); }); });
    // Only a click of the host changes the file: loading a song sets the box without a signal.
    connect(readOnlyBox_, &QCheckBox::clicked, this, [this](bool ticked) {
        // Run renders afterwards, so if the editor does not apply the change, the box returns to
        // the editor's ReadOnly state.
        Run([this, ticked] { return editor_.ReadOnlyClicked(ticked); });
    });
    connect(saveButton_, &QPushButton::clicked, this,
            [this] { Run([this] { return editor_.Save(); }); });
    connect(removeButton_, &QPushButton::clicked, this,
            [this] { Run([this] { return editor_.Remove(); }); });
    connect(renameButton_, &QPushButton::clicked, this,
            [this] { Run([this] { return editor_.Rename(); }); });
    connect(backButton_, &QPushButton::clicked, this,
            [this] { Run([this] { return editor_.Back(); }); });
    connect(nextButton_, &QPushButton::clicked, this,
            [this] { Run([this] { return editor_.Next(); }); });
    connect(hideButton_, &QPushButton::clicked, this, &QWidget::hide);
}

void TagEditorDialog::SetMessageReporter(MessageReporter reporter) {
    // A null reporter falls back to the message box, so reporter_ is never empty.
    reporter_ = reporter ? std::move(reporter) : MessageReporter(ShowMessageBox);
}

void TagEditorDialog::Run(const std::function<TagEditor::Message()>& command) {
    TagEditor::Message message;
    Guarded(this, [&] { message = command(); });
    // Render runs before the message is shown, so the dialog already shows the new state behind
    // the message box.
    Render();
    if (message) {
        reporter_(this, DisplayText(*message));
    }
}

void TagEditorDialog::ShowOnTop() {
    zephorn::ShowOnTop(this, false);
}

QColor TagEditorDialog::HighlightColour() const {
    return FromColourInteger(settings_.HighlightColor);
}

void TagEditorDialog::SetTextColour(QWidget* field, bool marked) {
    // Unmarked fields take the application's default text colour for that widget's class, not a
    // stored earlier colour.
    const QColor colour =
        marked ? HighlightColour() : QApplication::palette(field).color(QPalette::Text);
    // The palette is replaced only on a real change, so each Render leaves unchanged fields alone.
    if (field->palette().color(QPalette::Text) != colour) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, colour);
        field->setPalette(palette);
    }
}

void TagEditorDialog::Render() {
    const QString fileName = DisplayText(editor_.FileName());
    // Setting the name only when it differs keeps the field as it is between renders; a cursor at
    // 0 shows the start of a long name.
    if (fileNameEdit_->text() != fileName) {
        fileNameEdit_->setText(fileName);
        fileNameEdit_->setCursorPosition(0);
    }
    fileNameHint_->setToolTip(fileName);

    const std::pair<QWidget*, TagField> fields[] = {
        {titleEdit_, TagField::Title},     {artistEdit_, TagField::Artist},
        {albumBox_, TagField::Album},      {yearEdit_, TagField::Year},
        {commentEdit_, TagField::Comment},
    };
    for (const auto& [widget, field] : fields) {
        const QString text = QString::fromStdString(editor_.Text(field));
        // Without the blocker, setText would fire textChanged and send the same text back through
        // editor_.SetText while rendering.
        const QSignalBlocker quiet(widget);
        // The album box is the only entry that is not a QLineEdit, so the else branch handles it
        // alone.
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (edit->text() != text) {
                edit->setText(text);
            }
        } else if (albumBox_->currentText() != text) {
            albumBox_->setEditText(text);
        }
        SetTextColour(widget, editor_.Marked(field));
        widget->setEnabled(editor_.EditingEnabled());
    }
    {
        const QSignalBlocker quiet(genreBox_);
        genreBox_->setCurrentIndex(editor_.GenreItem());
        genreBox_->setEnabled(editor_.EditingEnabled());
    }
    {
        const QSignalBlocker quiet(readOnlyBox_);
        readOnlyBox_->setChecked(editor_.ReadOnly());
    }
    saveButton_->setEnabled(editor_.SaveRemoveEnabled());
    removeButton_->setEnabled(editor_.SaveRemoveEnabled());
    // spot_ is held as a QWidget but was created as a Spot in BuildControls, so the cast holds.
    static_cast<Spot*>(spot_)->SetColour(editor_.SpotGreen() ? QColor(Qt::green) : QColor(Qt::red));
}

void TagEditorDialog::FillAlbumList() {
    std::vector<std::string> albums;
    Guarded(this, [&] { albums = editor_.FillAlbumList(); });
    const QSignalBlocker quiet(albumBox_);
    // clear() also empties the edit text, so the typed album is saved first and put back
    // afterwards. The blocker keeps the editor from seeing the empty text in between.
    const QString text = albumBox_->currentText();
    albumBox_->clear();
    for (const std::string& album : albums) {
        albumBox_->addItem(DisplayText(album));
    }
    // No item is selected, so the restored edit text is the box's only value.
    albumBox_->setCurrentIndex(-1);
    albumBox_->setEditText(text);
}

void TagEditorDialog::SetCaptionColour(QPushButton* button, bool highlighted) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText,
                     highlighted ? HighlightColour() : this->palette().color(QPalette::WindowText));
    button->setPalette(palette);
}

bool TagEditorDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // The note is recoloured on each activation, so a changed highlight setting shows, and the
        // editor is told the dialog is active.
        QPalette palette = highlightLabel_->palette();
        palette.setColor(QPalette::WindowText, HighlightColour());
        highlightLabel_->setPalette(palette);
        Guarded(this, [this] { editor_.Activated(); });
    }
    return QDialog::event(event);
}

void TagEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres only on the first show requested by the program; spontaneous shows from the window
    // system and every later show keep the current position.
    if (!centred_ && !event->spontaneous()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
        centred_ = true;
    }
}

void TagEditorDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Tested first, so a hide without the stay-on-top flag leaves the window flags untouched.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
}

void TagEditorDialog::mouseMoveEvent(QMouseEvent* event) {
    // The mouse moving over the dialog's own background puts back the captions that
    // RolloverCaptions lists as normal when no button is hovered.
    for (const TagButton button : RolloverCaptions(std::nullopt).normal) {
        // key() looks the button up in reverse, scanning the six entries.
        SetCaptionColour(static_cast<QPushButton*>(buttons_.key(button)), false);
    }
    QDialog::mouseMoveEvent(event);
}

bool TagEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Refreshed on entering and moving, so the tooltip carries the editor's current name at the
    // moment it is shown.
    if (watched == fileNameHint_ && (type == QEvent::Enter || type == QEvent::MouseMove)) {
        fileNameHint_->setToolTip(DisplayText(editor_.FileName()));
    }
    // On entering a button, RolloverCaptions says which captions to light and which to return to
    // normal.
    if (type == QEvent::Enter && buttons_.contains(watched)) {
        const CaptionColours colours = RolloverCaptions(buttons_.value(watched));
        for (const TagButton button : colours.highlighted) {
            SetCaptionColour(static_cast<QPushButton*>(buttons_.key(button)), true);
        }
        for (const TagButton button : colours.normal) {
            SetCaptionColour(static_cast<QPushButton*>(buttons_.key(button)), false);
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zephorn
