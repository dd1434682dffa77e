// The main window's part of party mode: the Tools menu item that starts and stops the guest
// page's server, and the panel with its address and QR code.
#include "core/party/Party.h"
#include "core/party/PartyServer.h"
#include "core/party/PartySettings.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "gui/QrCodeView.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace zephorn {

void MainWindow::ConnectParty() {
    party_ = std::make_unique<Party>(jukebox_.Songs(), jukebox_.Playback(), jukebox_.Options());
    partyServer_ = std::make_unique<PartyServer>(*party_);
    Guarded(this,
            [this] { party_->Options() = PartySettings::Read(jukebox_.Files().partySettings); });

    partyPanel_ = new QDockWidget(QStringLiteral("Party"), this);
    partyPanel_->setObjectName(QStringLiteral("dockParty"));
    partyPanel_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* contents = new QWidget(partyPanel_);
    auto* column = new QVBoxLayout(contents);
    auto* caption = new QLabel(QStringLiteral("Scan to queue a song:"), contents);
    caption->setObjectName(QStringLiteral("lblPartyCaption"));
    partyCode_ = new QrCodeView(QStringLiteral("imPartyCode"), contents);
    partyAddress_ = new QLabel(contents); // lblPartyAddress
    partyAddress_->setObjectName(QStringLiteral("lblPartyAddress"));
    partyAddress_->setWordWrap(true);
    partyAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(caption);
    column->addWidget(partyCode_, 1);
    column->addWidget(partyAddress_);
    partyPanel_->setWidget(contents);
    addDockWidget(Qt::RightDockWidgetArea, partyPanel_);
    partyPanel_->hide();

    auto* tools = findChild<QMenu*>(QStringLiteral("mTools"));
    tools->addSeparator();
    partyModeAction_ = tools->addAction(QStringLiteral("&Party Mode"));
    partyModeAction_->setObjectName(QStringLiteral("mPartyMode"));
    partyModeAction_->setCheckable(true);
    connect(partyModeAction_, &QAction::triggered, this, &MainWindow::onPartyModeTriggered);
}

void MainWindow::onPartyModeTriggered() {
    Guarded(this, [this] {
        if (partyServer_->Running()) {
            partyServer_->Stop();
        } else {
            party_->SetPage(PartyServer::GuestPage());
            party_->Start();
            const int port =
                partyServer_->Start(PartyServer::Interfaces::All, party_->Options().port);
            partyAddressText_ =
                PartyServer::AddressFor(PartyServer::LanHost(), port, party_->Token());
        }
    });
    const bool on = partyServer_->Running();
    partyModeAction_->setChecked(on);
    partyCode_->SetText(on ? partyAddressText_ : std::string());
    partyAddress_->setText(on ? QString::fromStdString(partyAddressText_) : QString());
    if (partyPanel_->isVisible() != on) {
        // The panel comes beside the controls: the window grows by its width (unless it fills the
        // screen), so the controls keep their room; they are laid out again in what is left.
        if (!isMaximized() && !isFullScreen()) {
            const int panelWidth = partyPanel_->sizeHint().width();
            resize(width() + (on ? panelWidth : -panelWidth), height());
        }
        partyPanel_->setVisible(on);
        layout()->activate();
        PlaceControls();
    }
}

} // namespace zephorn
