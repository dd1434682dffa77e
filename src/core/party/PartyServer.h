#pragma once

#include <QObject>
#include <memory>
#include <string>

namespace zephorn {

class Party;

// The guest page's HTTP server, on the user-interface thread's event loop, so that a request
// calls the same core as the window. It answers every request through Party::Handle and bounds
// what the network may cost: the number of open connections, the bytes of one request, and how
// long a connection may stay silent.
class PartyServer : public QObject {
    Q_OBJECT

public:
    enum class Interfaces { Loopback, All };
    // How many ports after the asked one are tried when it is taken.
    static constexpr int kPortsTried = 20;

    explicit PartyServer(Party& party, QObject* parent = nullptr);
    ~PartyServer() override;

    // Listens on `port`, or the next free one of kPortsTried; returns the port. Throws Error
    // naming the ports when none is free. A running server is stopped first.
    int Start(Interfaces interfaces, int port);
    // Closes the port and every open connection at once.
    void Stop();
    bool Running() const noexcept;
    int Port() const noexcept { return port_; }
    int OpenConnections() const noexcept;

    // The guest page, one HTML file compiled into the program.
    static std::string GuestPage();

    // The page's address for guests: "http://host:port/?t=token".
    static std::string AddressFor(const std::string& host, int port, const std::string& token);
    // This machine's first IPv4 address on a network (not loopback, not link-local), or
    // "127.0.0.1" when it has none.
    static std::string LanHost();

private:
    class Server;
    Party& party_;
    std::unique_ptr<Server> server_;
    int port_ = 0;
};

} // namespace zephorn
