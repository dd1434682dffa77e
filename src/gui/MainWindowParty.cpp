// The main window's part of party mode: the Tools menu item that starts and stops the guest
// page's server, the panel with its address and QR code, and the host's lock.
#include "core/party/Party.h"
#include "core/party/PartyLock.h"
#include "core/party/PartyServer.h"
#include "core/party/PartySettings.h"
#include "core/playback/Transport.h"
#include "core/settings/OptionsLock.h"
#include "core/settings/Settings.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "gui/OptionsDialog.h"
#include "gui/PasswordWindow.h"
#include "gui/QrCodeView.h"
#include "gui/WallView.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace zephorn {

// It connects to optionsDialog_, so it has to run after ConnectOptions has created that dialog.
void MainWindow::ConnectParty() {
    party_ = std::make_unique<Party>(jukebox_.Songs(), jukebox_.Playback(), jukebox_.Options());
    partyServer_ = std::make_unique<PartyServer>(*party_);
    partyLock_ = std::make_unique<PartyLock>(jukebox_.Options());
    // Stop ends the party, whichever way it comes (the window, the media keys).
    jukebox_.TransportCommands().SetLock([this](TransportCommand command) {
        return command != TransportCommand::Stop || PartyAllows(HostCommand::Stop);
    });
    // The settings file is read once, here. onPartyModeTriggered later takes its port from
    // party_->Options().
    Guarded(this,
            [this] { party_->Options() = PartySettings::Read(jukebox_.Files().partySettings); });

    partyPanel_ = new QDockWidget(QStringLiteral("Party"), this);
    partyPanel_->setObjectName(QStringLiteral("dockParty"));
    // With no dock features, the panel cannot be closed, moved or floated by the user. Only
    // onPartyModeTriggered shows or hides it.
    partyPanel_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* contents = new QWidget(partyPanel_);
    auto* column = new QVBoxLayout(contents);
    auto* caption = new QLabel(QStringLiteral("Scan to queue a song:"), contents);
    caption->setObjectName(QStringLiteral("lblPartyCaption"));
    partyCode_ = new QrCodeView(QStringLiteral("imPartyCode"), contents);
    partyAddress_ = new QLabel(contents); // lblPartyAddress
    partyAddress_->setObjectName(QStringLiteral("lblPartyAddress"));
    partyAddress_->setWordWrap(true);
    // Selectable, so a guest can copy the address rather than scan it.
    partyAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(caption);
    // A stretch of 1 gives the QR code all the height the caption and the labels leave.
    column->addWidget(partyCode_, 1);
    column->addWidget(partyAddress_);
    partyLockLabel_ = new QLabel(contents); // lblPartyLock
    partyLockLabel_->setObjectName(QStringLiteral("lblPartyLock"));
    partyLockLabel_->setWordWrap(true);
    column->addWidget(partyLockLabel_);
    partyPanel_->setWidget(contents);
    addDockWidget(Qt::RightDockWidgetArea, partyPanel_);
    partyPanel_->hide();

    auto* tools = findChild<QMenu*>(QStringLiteral("mTools"));
    tools->addSeparator();
    partyModeAction_ = tools->addAction(QStringLiteral("&Party Mode"));
    partyModeAction_->setObjectName(QStringLiteral("mPartyMode"));
    partyModeAction_->setCheckable(true);
    connect(partyModeAction_, &QAction::triggered, this, &MainWindow::onPartyModeTriggered);
    partyLockAction_ = tools->addAction(QStringLiteral("Lock Party &Controls"));
    partyLockAction_->setObjectName(QStringLiteral("mPartyLock"));
    partyLockAction_->setCheckable(true);
    // Disabled until the server runs: RenderPartyLock enables it, and onPartyModeTriggered does
    // the same for the wall view item.
    partyLockAction_->setEnabled(false);
    connect(partyLockAction_, &QAction::triggered, this, &MainWindow::onPartyLockTriggered);
    wallViewAction_ = tools->addAction(QStringLiteral("&Wall View"));
    wallViewAction_->setObjectName(QStringLiteral("mWallView"));
    wallViewAction_->setEnabled(false);
    connect(wallViewAction_, &QAction::triggered, this, &MainWindow::onWallViewTriggered);
    // The wall view pulls party_->View() through this lambda whenever it needs it, rather than
    // holding a copy.
    wallView_ = new WallView([this] { return party_->View(); }, this);
    // A password set in the options changes what the panel says.
    connect(optionsDialog_, &OptionsDialog::settingsApplied, this, &MainWindow::RenderPartyLock);
}

void MainWindow::onWallViewTriggered() {
    wallView_->Enter();
}

// Before ConnectParty makes partyLock_, everything is allowed. A refusal also puts
// PartyLock::kRefused in the status bar.
bool MainWindow::PartyAllows(HostCommand command) {
    if (!partyLock_ || partyLock_->Allows(command)) {
        return true;
    }
    ShowStatusMessage(PartyLock::kRefused);
    return false;
}

// Locking takes effect at once. Unlocking waits for the password window, whose granted callback
// unlocks and renders again. The render at the end runs straight away, so a click that ticks or
// unticks the checkable item is set back to the lock's real state until then.
void MainWindow::onPartyLockTriggered() {
    if (!partyLock_->Locked()) {
        partyLock_->Lock();
    } else {
        PasswordRequest request;
        request.prompt = QStringLiteral("Please enter Password to unlock the party's controls.");
        request.success = QStringLiteral("Password Correct. Party controls unlocked!");
        // "Keep Locked" belongs to the options; the host locks the party again from the menu.
        request.granted = [this](bool) {
            partyLock_->Unlock();
            RenderPartyLock();
        };
        AskForPassword(std::move(request));
    }
    RenderPartyLock();
}

// While the server is stopped, the label text stays empty and the lock item is disabled.
void MainWindow::RenderPartyLock() {
    const bool on = partyServer_->Running();
    const bool locked = partyLock_->Locked();
    partyLockAction_->setEnabled(on);
    partyLockAction_->setChecked(locked);
    QString text;
    if (on) {
        text = locked ? QStringLiteral("Controls locked: Exit, Stop and loading need the password.")
                      : QStringLiteral("Controls unlocked: lock them from the Tools menu.");
        if (jukebox_.Options().PasswordHash.empty()) {
            text += QStringLiteral(" No password is set: anyone can unlock the controls. Set one "
                                   "in Options, then lock them again from the Tools menu.");
        }
    }
    partyLockLabel_->setText(text);
}

// Everything after Guarded is rendered from partyServer_->Running() rather than from the click. So
// a refused stop, or a start that fails inside Guarded, leaves the menu tick, code, address and
// panel matching what the server actually does.
void MainWindow::onPartyModeTriggered() {
    Guarded(this, [this] {
        if (partyServer_->Running()) {
            if (PartyAllows(HostCommand::PartyModeOff)) {
                partyServer_->Stop();
                partyLock_->Unlock();
            }
        } else {
            party_->SetPage(PartyServer::GuestPage());
            party_->Start();
            // The port that Start returns, not the configured one, goes into the address the
            // guests get.
            const int port =
                partyServer_->Start(PartyServer::Interfaces::All, party_->Options().port);
            partyAddressText_ =
                PartyServer::AddressFor(PartyServer::LanHost(), port, party_->Token());
            // What ends the party is locked, and so are the options, where the password is set.
            partyLock_->Lock();
            OptionsLock& options = jukebox_.Lock();
            // Only called while the options lock is unmarked, so an existing mark is never
            // flipped, and the value it returns is not used.
            if (!options.Marked()) {
                options.LockItemClicked();
            }
            if (jukebox_.Options().PasswordHash.empty()) {
                ShowStatusMessage("No password is set: anyone can unlock the party's controls.");
            }
        }
    });
    const bool on = partyServer_->Running();
    RenderPartyLock();
    partyModeAction_->setChecked(on);
    partyCode_->SetText(on ? partyAddressText_ : std::string());
    wallView_->SetAddress(on ? partyAddressText_ : std::string());
    wallViewAction_->setEnabled(on);
    if (!on) {
        wallView_->hide();
    }
    partyAddress_->setText(on ? QString::fromStdString(partyAddressText_) : QString());
    // Only a change of visibility resizes the window. For example, an 800-wide window with a
    // 250-wide panel grows to 1050 on start and shrinks back to 800 on stop.
    if (partyPanel_->isVisible() != on) {
        // The panel comes beside the controls: the window grows by its width (unless it fills the
        // screen), so the controls keep their room; they are laid out again in what is left.
        if (!isMaximized() && !isFullScreen()) {
            const int panelWidth = partyPanel_->sizeHint().width();
            resize(width() + (on ? panelWidth : -panelWidth), height());
        }
        partyPanel_->setVisible(on);
        // The layout is activated at once so that PlaceControls works with the geometry that takes
        // the panel into account.
        layout()->activate();
        PlaceControls();
    }
}

} // namespace zephorn
