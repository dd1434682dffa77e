#include "core/party/PartyServer.h"

#include "base/Errors.h"
#include "core/party/Party.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <exception>
#include <sys/socket.h>
#include <unordered_map>
#include <vector>

// The page is compiled into zephorn_core, a static library: nothing refers to its resource
// object, so it is registered by name (which must be declared in the global namespace).
static void RegisterGuestPage() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(party);
        return true;
    }();
    (void)registered;
}

namespace zephorn {

namespace {

// Accepts connections up to the bound. At the bound, a new connection takes the place of those
// whose other end has closed (the event loop may not have seen it yet), or else of the one that
// has waited longest between requests (a browser opens it again when it needs it); only when
// every connection is in the middle of a request is the new one turned away. A
// connection is closed when it sends more than one request may hold before an answer, or stays
// silent too long.
class BoundedTcpServer : public QTcpServer {
public:
    explicit BoundedTcpServer(QObject* parent) : QTcpServer(parent) { clock_.start(); }

    int Open() const noexcept { return static_cast<int>(connections_.size()); }
    void AbortAll() {
        std::vector<QTcpSocket*> sockets;
        for (const auto& [socket, state] : connections_) {
            sockets.push_back(socket);
        }
        for (QTcpSocket* socket : sockets) {
            socket->abort();
        }
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (Open() >= PartyBounds::kMaxConnections && !MakeRoom()) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        connections_[socket] = {0, clock_.elapsed()};
        const auto forget = [this, socket] { connections_.erase(socket); };
        connect(socket, &QObject::destroyed, this, forget);
        connect(socket, &QTcpSocket::disconnected, this, forget);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);

        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(PartyBounds::kIdleConnectionMs);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        idle->start();

        // Connected before the HTTP server's own handler, so it sees the bytes first.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, idle] {
            idle->start();
            const auto found = connections_.find(socket);
            if (found == connections_.end()) {
                return;
            }
            found->second.pendingBytes += socket->bytesAvailable();
            found->second.lastActiveMs = clock_.elapsed();
            if (found->second.pendingBytes >
                static_cast<qint64>(PartyBounds::kMaxHeadBytes + PartyBounds::kMaxBodyBytes)) {
                socket->abort();
            }
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, idle] {
            idle->start();
            const auto found = connections_.find(socket);
            if (found != connections_.end()) {
                found->second.pendingBytes =
                    0; // an answer went out: the next request starts afresh
                found->second.lastActiveMs = clock_.elapsed();
            }
        });
        addPendingConnection(socket);
    }

private:
    struct Connection {
        qint64 pendingBytes; // of a request not answered yet
        qint64 lastActiveMs;
    };

    enum class Peer { Gone, Sending, Waiting };

    // What the other end has done that this event loop has not seen yet, asked of the system
    // without reading anything.
    static Peer PeerOf(QTcpSocket* socket) {
        if (socket->bytesAvailable() > 0) {
            return Peer::Sending;
        }
        char byte = 0;
        const ssize_t got =
            ::recv(static_cast<int>(socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            return Peer::Gone;
        }
        return got > 0 ? Peer::Sending : Peer::Waiting;
    }

    // Makes room for one connection: closes every connection whose other end has already gone,
    // or else the one that has waited longest between requests. False when every connection is
    // in the middle of a request.
    bool MakeRoom() {
        std::vector<QTcpSocket*> gone;
        QTcpSocket* longest = nullptr;
        qint64 since = 0;
        for (const auto& [socket, state] : connections_) {
            const Peer peer = PeerOf(socket);
            if (peer == Peer::Gone) {
                gone.push_back(socket);
            } else if (peer == Peer::Waiting && state.pendingBytes == 0 &&
                       (!longest || state.lastActiveMs < since)) {
                longest = socket;
                since = state.lastActiveMs;
            }
        }
        for (QTcpSocket* socket : gone) {
            connections_.erase(socket);
            socket->abort();
        }
        if (gone.empty() && longest) {
            connections_.erase(longest);
            longest->disconnectFromHost(); // what is still being written goes out first
        }
        return !gone.empty() || longest;
    }

    QElapsedTimer clock_;
    std::unordered_map<QTcpSocket*, Connection> connections_;
};

QByteArray MethodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    default:
        return "OTHER";
    }
}

} // namespace

class PartyServer::Server : public QAbstractHttpServer {
public:
    explicit Server(Party& party) : party_(party) {}

    BoundedTcpServer* tcp = nullptr;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        PartyRequest r;
        r.method = MethodName(request.method()).toStdString();
        r.path = request.url().path(QUrl::FullyDecoded).toStdString();
        r.query = request.url().query(QUrl::FullyEncoded).toStdString();
        r.bodyBytes = static_cast<std::size_t>(request.body().size());
        r.remote = request.remoteAddress().toString().toStdString();
        PartyResponse response;
        try {
            response = party_.Handle(r);
        } catch (const std::exception&) {
            response = {500, "text/plain; charset=utf-8", "The jukebox could not do that."};
        }
        const QByteArray body = QByteArray::fromStdString(response.body);
        auto responder = makeResponder(request, socket);
        responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
        responder.writeHeader("Content-Type", QByteArray::fromStdString(response.contentType));
        responder.writeHeader("Content-Length", QByteArray::number(body.size()));
        responder.writeHeader("Cache-Control", "no-store");
        responder.writeHeader("X-Content-Type-Options", "nosniff");
        responder.writeHeader("Referrer-Policy", "no-referrer");
        responder.writeHeader("X-Frame-Options", "DENY");
        responder.writeHeader(
            "Content-Security-Policy",
            "default-src 'none'; script-src 'unsafe-inline'; "
            "style-src 'unsafe-inline'; connect-src 'self'; img-src 'self' data:; "
            "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
        responder.writeBody(body);
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    Party& party_;
};

PartyServer::PartyServer(Party& party, QObject* parent) : QObject(parent), party_(party) {}

PartyServer::~PartyServer() {
    if (server_) {
        server_->tcp->close();
        server_->tcp->AbortAll();
    }
}

int PartyServer::Start(Interfaces interfaces, int port) {
    Stop();
    const QHostAddress address =
        interfaces == Interfaces::All ? QHostAddress(QHostAddress::Any) : QHostAddress::LocalHost;
    for (int p = port; p < port + kPortsTried && p <= 65535; ++p) {
        auto server = std::make_unique<Server>(party_);
        auto* tcp = new BoundedTcpServer(server.get());
        if (!tcp->listen(address, static_cast<quint16>(p))) {
            continue;
        }
        server->bind(tcp);
        server->tcp = tcp;
        server_ = std::move(server);
        port_ = p;
        return p;
    }
    throw Error("Party mode could not listen on any port from " + std::to_string(port) + " to " +
                std::to_string(std::min(port + kPortsTried - 1, 65535)) + ".");
}

void PartyServer::Stop() {
    if (!server_) {
        return;
    }
    server_->tcp->close();
    server_->tcp->AbortAll();
    // Sockets may still have signals in flight: the server goes once the event loop is back.
    server_.release()->deleteLater();
    port_ = 0;
}

bool PartyServer::Running() const noexcept {
    return server_ != nullptr;
}

int PartyServer::OpenConnections() const noexcept {
    return server_ ? server_->tcp->Open() : 0;
}

std::string PartyServer::GuestPage() {
    RegisterGuestPage();
    QFile file(QStringLiteral(":/party/guest.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error("The guest page is missing from the program.");
    }
    return file.readAll().toStdString();
}

std::string PartyServer::AddressFor(const std::string& host, int port, const std::string& token) {
    return "http://" + host + ":" + std::to_string(port) + "/?t=" + token;
}

std::string PartyServer::LanHost() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() &&
            !address.isLinkLocal()) {
            return address.toString().toStdString();
        }
    }
    return "127.0.0.1";
}

} // namespace zephorn
