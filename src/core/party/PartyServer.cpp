#include "core/party/PartyServer.h"

#include "base/Errors.h"
#include "core/party/Party.h"

#include <QAbstractHttpServer>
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
#include <exception>
#include <unordered_set>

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

// Accepts connections up to the bound; each one is closed when it sends more than one request
// may hold before an answer, or stays silent too long.
class BoundedTcpServer : public QTcpServer {
public:
    explicit BoundedTcpServer(QObject* parent) : QTcpServer(parent) {}

    int Open() const noexcept { return static_cast<int>(sockets_.size()); }
    void AbortAll() {
        const auto sockets = sockets_;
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
        if (Open() >= PartyBounds::kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        sockets_.insert(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] { sockets_.erase(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);

        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(PartyBounds::kIdleConnectionMs);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        idle->start();

        // Connected before the HTTP server's own handler, so it sees the bytes first.
        auto received = std::make_shared<qint64>(0);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, idle, received] {
            idle->start();
            *received += socket->bytesAvailable();
            if (*received >
                static_cast<qint64>(PartyBounds::kMaxHeadBytes + PartyBounds::kMaxBodyBytes)) {
                socket->abort();
            }
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, [idle, received] {
            idle->start();
            *received = 0; // an answer went out: the next request starts afresh
        });
        addPendingConnection(socket);
    }

private:
    std::unordered_set<QTcpSocket*> sockets_;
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
