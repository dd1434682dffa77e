#include "gui/AddFolderDialog.h"

#include "base/Errors.h"
#include "base/TextCodec.h"
#include "core/library/FolderSongs.h"
#include "core/settings/Settings.h"
#include "gui/Widgets.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStorageInfo>
#include <QStringListModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace zephorn {

// The folder tree's columns: the name only.
class FolderNamesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsColumn(int column, const QModelIndex&) const override { return column == 0; }
};

namespace {

constexpr int kWidth = 381;
constexpr int kHeight = 337;
constexpr int kSmallest = 100;

void ShowMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Zephorn 3.0"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

QString VolumeRootOf(const QString& folder) {
    const QString root = QStorageInfo(folder).rootPath();
    return root.isEmpty() ? QDir::rootPath() : root;
}

} // namespace

AddFolderDialog::AddFolderDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      settings_(settings), reporter_(ShowMessageBox) {
    setObjectName(QStringLiteral("TAddDirForm"));
    setWindowTitle(QStringLiteral("Add Directory"));
    BuildControls();
    resize(kWidth, kHeight);
    setMaximumSize(kWidth, kHeight);
    setMinimumSize(kSmallest, kSmallest);
    setMouseTracking(true); // the background resets the captions' colours
}

AddFolderDialog::~AddFolderDialog() = default;

void AddFolderDialog::BuildControls() {
    descriptionLabel_ = new QLabel(
        QStringLiteral(" Make a simple playlist by selecting any directory that contains mp3 "
                       "songs. All songs in the selected directory will be added to a new "
                       "playlist."),
        this);
    descriptionLabel_->setObjectName(QStringLiteral("lblDescription"));
    descriptionLabel_->setWordWrap(true);

    folderModel_ = new QFileSystemModel(this);
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folderModel_->setReadOnly(true);
    // The tree shows the folders' names only: the model's other columns (size, type, date) are
    // left out rather than hidden, so that a screen reader meets no empty cell either.
    namesOnly_ = new FolderNamesOnly(this);
    namesOnly_->setSourceModel(folderModel_);
    folderTree_ = new QTreeView(this);
    folderTree_->setObjectName(QStringLiteral("boxDir"));
    folderTree_->setModel(namesOnly_);
    folderTree_->setHeaderHidden(true);
    // The tree reads and sorts folders in the background: once a folder on the way to the
    // current one is in, the current folder is brought into view (after the sort that follows).
    connect(folderModel_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (folder_.startsWith(loaded)) {
            QTimer::singleShot(0, this, [this] { folderTree_->scrollTo(FolderIndex(folder_)); });
        }
    });
    // The view can lose its place while the folders around the current one are still being read
    // and sorted (other programs changing those folders too): for a few seconds after the dialog
    // opens, until the host scrolls the tree, the current folder is kept in view.
    followTimer_ = new QTimer(this);
    followTimer_->setInterval(100);
    connect(followTimer_, &QTimer::timeout, this, [this] {
        const QModelIndex current = folderTree_->currentIndex();
        if (++followTicks_ > 30 || !isVisible()) {
            followTimer_->stop();
        } else if (current.isValid() &&
                   !folderTree_->viewport()->rect().contains(folderTree_->visualRect(current))) {
            folderTree_->scrollTo(current);
        }
    });
    connect(folderTree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, followTimer_,
            &QTimer::stop);
    connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    SetFolder(folderModel_->filePath(namesOnly_->mapToSource(current)));
                }
            });

    volumeBox_ = new QComboBox(this);
    volumeBox_->setObjectName(QStringLiteral("boxDrive"));
    connect(volumeBox_, &QComboBox::activated, this, &AddFolderDialog::onVolumeActivated);

    fileModel_ = new QStringListModel(this);
    fileList_ = new QListView(this);
    fileList_->setObjectName(QStringLiteral("boxFile"));
    fileList_->setModel(fileModel_);
    fileList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileList_->setToolTip(QStringLiteral("These are the songs in the specified directory..."));

    pathEdit_ = new QLineEdit(QStringLiteral("*.mp3"), this);
    pathEdit_->setObjectName(QStringLiteral("edDirectoryPath"));
    pathEdit_->setEnabled(false);
    pathEdit_->setToolTip(QStringLiteral("The current Directory..."));

    subfoldersBox_ = new QCheckBox(QStringLiteral("Include subfolders"), this);
    subfoldersBox_->setObjectName(QStringLiteral("chkSubfolders"));
    subfoldersBox_->setToolTip(
        QStringLiteral("Adds the songs of every folder inside the selected directory too..."));
    connect(subfoldersBox_, &QCheckBox::toggled, this,
            [this] { ShowFolder(folder_, folderBytes_); });
    foundLabel_ = new QLabel(this);
    foundLabel_->setObjectName(QStringLiteral("lblFound"));
    foundLabel_->setWordWrap(true);
    foundLabel_->hide();

    // What a screen reader says of each control.
    folderTree_->setAccessibleName(QStringLiteral("Folders"));
    folderTree_->setAccessibleDescription(
        QStringLiteral("Select the directory whose songs make the new playlist..."));
    volumeBox_->setAccessibleName(QStringLiteral("Drive"));
    volumeBox_->setAccessibleDescription(QStringLiteral("The mounted volumes..."));
    volumeBox_->view()->setAccessibleName(QStringLiteral("Drives"));
    volumeBox_->view()->setAccessibleDescription(volumeBox_->accessibleDescription());
    fileList_->setAccessibleName(QStringLiteral("Songs in the directory"));
    fileList_->setAccessibleDescription(fileList_->toolTip());
    pathEdit_->setAccessibleName(QStringLiteral("Directory"));
    pathEdit_->setAccessibleDescription(pathEdit_->toolTip());
    subfoldersBox_->setAccessibleDescription(subfoldersBox_->toolTip());
    foundLabel_->setAccessibleDescription(
        QStringLiteral("What the search of sub-folders found..."));

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("bbtnOK"));
    okButton_->setToolTip(QStringLiteral("Creates a new playlist using the songs listed..."));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("bbtnCancel"));
    cancelButton_->setToolTip(QStringLiteral("Returns to Zephorn Main window..."));
    for (QPushButton* button : {okButton_, cancelButton_}) {
        button->installEventFilter(this);
    }
    connect(okButton_, &QPushButton::clicked, this, &AddFolderDialog::onOkClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &AddFolderDialog::onCancelClicked);

    auto* grid = new QGridLayout;
    grid->addWidget(folderTree_, 0, 0);
    grid->addWidget(fileList_, 0, 1, 2, 1);
    grid->addWidget(volumeBox_, 1, 0);
    auto* subfolders = new QHBoxLayout;
    subfolders->addWidget(subfoldersBox_);
    subfolders->addWidget(foundLabel_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(descriptionLabel_);
    layout->addLayout(grid, 1);
    layout->addWidget(pathEdit_);
    layout->addLayout(subfolders);
    layout->addLayout(buttons);
}

void AddFolderDialog::SetMessageReporter(MessageReporter reporter) {
    reporter_ = reporter ? std::move(reporter) : MessageReporter(ShowMessageBox);
}

void AddFolderDialog::ShowMessage(std::string_view text) {
    reporter_(this, DisplayText(text));
}

bool AddFolderDialog::SetFolder(const QString& folder) {
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return !folder.isEmpty() && ShowFolder(path, PathBytes(path));
}

bool AddFolderDialog::SetFolderBytes(const std::string& folder) {
    if (IsValidUtf8(folder)) {
        return SetFolder(PathText(folder)); // goes through a QString and comes back the same
    }
    // Bytes that are not valid UTF-8 would not come back from a QString: they are kept as
    // they are, and only shown decoded.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return ShowFolder(DisplayText(path), path);
}

bool AddFolderDialog::ShowFolder(const QString& shown, const std::string& bytes) {
    if (!IsFolder(bytes)) {
        return false;
    }
    folder_ = shown;
    folderBytes_ = bytes;
    // Qt's own view of the path: a name that is not valid UTF-8 matches no entry of the tree.
    const QString path = PathText(bytes);
    SelectVolumeOf(path);
    {
        const QSignalBlocker quiet(folderTree_->selectionModel());
        const QModelIndex index = FolderIndex(path);
        if (index.isValid()) {
            for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
                folderTree_->expand(up);
            }
            folderTree_->setCurrentIndex(index);
            folderTree_->scrollTo(index);
        } else {
            // A hidden folder, or a name that is not valid UTF-8: the tree does not list it.
            // Its nearest listed parent becomes the tree's current entry (not selected), so that
            // the tree does not make an entry of its own choosing current and go there.
            folderTree_->clearSelection();
            QModelIndex parent;
            for (QDir up(path); !parent.isValid() && up.cdUp();) {
                parent = FolderIndex(up.absolutePath());
            }
            folderTree_->selectionModel()->setCurrentIndex(parent, QItemSelectionModel::NoUpdate);
        }
    }
    try {
        if (WithSubfolders()) {
            const FolderTreeSongs found = ListSongFilesWithSubfolders(bytes);
            songFiles_ = found.songFiles;
            foundLabel_->setText(DisplayText(FoundSongsText(found)));
        } else {
            songFiles_ = ListSongFiles(bytes);
        }
    } catch (const IoError&) {
        songFiles_.clear(); // a folder that cannot be read lists no file
        foundLabel_->setText(QStringLiteral("This folder cannot be read"));
    }
    foundLabel_->setVisible(WithSubfolders());
    QStringList names;
    names.reserve(static_cast<qsizetype>(songFiles_.size()));
    for (const std::string& name : songFiles_) {
        names << DisplayText(name);
    }
    fileModel_->setStringList(names);
    onFolderChanged();
    return true;
}

QModelIndex AddFolderDialog::FolderIndex(const QString& path) const {
    return namesOnly_->mapFromSource(folderModel_->index(path));
}

bool AddFolderDialog::WithSubfolders() const {
    return subfoldersBox_->isChecked();
}

void AddFolderDialog::SetWithSubfolders(bool on) {
    subfoldersBox_->setChecked(on);
}

void AddFolderDialog::FillVolumes() {
    const QSignalBlocker quiet(volumeBox_);
    volumeBox_->clear();
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    for (const QStorageInfo& volume : volumes) {
        const QString root = volume.rootPath();
        const QString name = volume.displayName();
        const QString text =
            name.isEmpty() || name == root ? root : root + QStringLiteral(" [") + name + u']';
        volumeBox_->addItem(text, root);
    }
}

void AddFolderDialog::SelectVolumeOf(const QString& folder) {
    const QString root = VolumeRootOf(folder);
    int index = volumeBox_->findData(root);
    const QSignalBlocker quiet(volumeBox_);
    if (index < 0) {
        volumeBox_->addItem(root, root);
        index = volumeBox_->count() - 1;
    }
    volumeBox_->setCurrentIndex(index);
    // The tree keeps its top while the folder lies under it, so that entering a folder on which
    // another volume is mounted does not pull the tree away under the mouse.
    const QString top = folderModel_->rootPath();
    const bool underTop = !top.isEmpty() && (top == QDir::rootPath() || folder == top ||
                                             folder.startsWith(top + QLatin1Char('/')));
    if (!underTop) {
        folderModel_->setRootPath(root);
        folderTree_->setRootIndex(FolderIndex(root));
    }
}

void AddFolderDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return; // restored from the task bar: not a new showing
    }
    if (!centred_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
        centred_ = true;
    }
    chosen_.clear();
    GoToRememberedFolder();
    followTicks_ = 0;
    followTimer_->start();
}

void AddFolderDialog::GoToRememberedFolder() {
    FillVolumes();
    const std::string& last = settings_.LastMP3FileDirectoryUsed;
    const bool restored =
        !last.empty() && !CheckLastMp3Folder(last).has_value() && SetFolderBytes(last);
    if (!restored && (folderBytes_.empty() || !SetFolderBytes(folderBytes_))) {
        SetFolder(QDir::homePath());
    }
    if (!last.empty() && !restored) {
        // After the dialog is on the screen, so that the message stands in front of it.
        QMetaObject::invokeMethod(
            this, [this] { ShowMessage(kFolderInfoErrorMessage); }, Qt::QueuedConnection);
    }
}

void AddFolderDialog::onFolderChanged() {
    pathEdit_->setText(folder_);
}

void AddFolderDialog::onVolumeActivated(int index) {
    if (!SetFolder(volumeBox_->itemData(index).toString())) {
        ShowMessage(kFolderInfoErrorMessage);
        SelectVolumeOf(folder_);
    }
}

void AddFolderDialog::onOkClicked() {
    if (const auto refusal = CheckFolderHasSongs(songFiles_)) {
        ShowMessage(*refusal);
        return;
    }
    chosen_ = folderBytes_;
    accept();
    Q_EMIT folderChosen(folder_);
}

void AddFolderDialog::onCancelClicked() {
    reject();
}

void AddFolderDialog::SetCaptionColour(QPushButton* button, bool highlighted) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, highlighted
                                               ? FromColourInteger(settings_.HighlightColor)
                                               : this->palette().color(QPalette::WindowText));
    button->setPalette(palette);
}

bool AddFolderDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter && (watched == okButton_ || watched == cancelButton_)) {
        SetCaptionColour(static_cast<QPushButton*>(watched), true);
    }
    return QDialog::eventFilter(watched, event);
}

void AddFolderDialog::mouseMoveEvent(QMouseEvent* event) {
    SetCaptionColour(okButton_, false);
    SetCaptionColour(cancelButton_, false);
    QDialog::mouseMoveEvent(event);
}

} // namespace zephorn
