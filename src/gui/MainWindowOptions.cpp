// The main window's part of the options: the Options button and Tools menu items, through the
// options lock and the password window.
#include "core/settings/OptionsLock.h"
#include "gui/MainWindow.h"
#include "gui/OptionsDialog.h"
#include "gui/PasswordWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QPushButton>

namespace zephorn {

void MainWindow::ConnectOptions() {
    OptionsLock& lock = jukebox_.Lock();
    optionsDialog_ =
        new OptionsDialog(jukebox_.Options(), jukebox_.OptionsFile(), jukebox_.Lock(), this);
    passwordWindow_ = new PasswordWindow(jukebox_.Options(), this);

    auto* optionsAction = findChild<QAction*>(QStringLiteral("Options2"));
    lockAction_ = findChild<QAction*>(QStringLiteral("mLock"));
    // The lock's mark is drawn as a radio dot: the item is alone in a group that may be empty.
    auto* lockGroup = new QActionGroup(this);
    lockGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    lockGroup->addAction(lockAction_);
    for (QAction* action : {optionsAction, lockAction_}) {
        action->setEnabled(true);
    }
    optionsButton_->setEnabled(true);

    connect(optionsButton_, &QPushButton::clicked, this, &MainWindow::onOptionsClicked);
    connect(optionsAction, &QAction::triggered, this, &MainWindow::onOptionsClicked);
    connect(lockAction_, &QAction::triggered, this, &MainWindow::onLockOptionsTriggered);
    connect(&lock, &OptionsLock::changed, this,
            [this, &lock] { lockAction_->setChecked(lock.Marked()); });
    connect(optionsDialog_, &OptionsDialog::settingsApplied, this, &MainWindow::ApplySettings);
}

void MainWindow::onOptionsClicked() {
    if (jukebox_.Lock().OptionsRequested() == OptionsLock::Shows::PasswordWindow) {
        AskForOptionsPassword();
    } else {
        ShowOptionsDialog();
    }
}

void MainWindow::onLockOptionsTriggered() {
    OptionsLock& lock = jukebox_.Lock();
    const OptionsLock::Shows shows = lock.LockItemClicked();
    lockAction_->setChecked(lock.Marked()); // the lock decides the mark, not the click
    if (shows == OptionsLock::Shows::PasswordWindow) {
        AskForOptionsPassword();
    }
}

void MainWindow::AskForOptionsPassword() {
    PasswordRequest request;
    request.granted = [this](bool keepLocked) {
        jukebox_.Lock().Unlocked(keepLocked);
        ShowOptionsDialog();
    };
    AskForPassword(std::move(request));
}

void MainWindow::AskForPassword(PasswordRequest request) {
    passwordWindow_->Ask(std::move(request));
}

void MainWindow::ShowOptionsDialog() {
    if (!optionsDialog_->isVisible()) {
        optionsDialog_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    optionsDialog_->show();
    optionsDialog_->raise();
    optionsDialog_->activateWindow();
}

} // namespace zephorn
