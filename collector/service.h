#pragma once
// The collector's listener: one request and one reply per connection. The
// listening socket and every connection's reading and writing live on a
// thread of their own, driven by its event loop, so a slow or silent peer
// holds no worker; a request is handed to a worker only once it is whole.
// The before-logon requests (greeting, server table, locale block) have a
// worker of their own that the other requests never occupy.
#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

class tsite;
class tlistener;

class tservice
{
public:
    explicit tservice(tsite &site);
    ~tservice();

    // Makes the listener speak TLS with the certificate (PEM, the server's
    // own first, then any chain) and its private key (PEM, no passphrase).
    // False with a reason when either cannot be read, they do not belong
    // together, or this system has no TLS. Set before start().
    bool settls(const QString &certfile, const QString &keyfile, QString *why);
    bool tls() const { return tls_.has_value(); }
    // SHA-256 of the certificate, "AB:CD:..."; empty without TLS.
    QString tlsfingerprint() const { return fingerprint_; }

    // false with a reason when the address cannot be bound.
    bool start(const QHostAddress &address, quint16 port, QString *why = nullptr);
    // Stops accepting, ends the selects and commands running, sends what is
    // ready and closes every connection. Returns within a second or two.
    void stop();
    quint16 port() const { return port_; }
    QHostAddress address() const { return address_; }

    // Where the one line per request goes (stderr unless set); called from
    // the service's threads.
    void setlogsink(std::function<void(const QString &)> sink);

    // The time a peer has for the request header from its connect, a TLS
    // handshake included; the body
    // has this much more, and more again by its size.
    void setreadtimeout(int ms) { readtimeoutms_ = ms; }
    // Open connections allowed from one address and in all; connections
    // past either are closed at once. Set before start().
    void setpeerlimit(int n) { peerlimit_ = n; }
    void settotallimit(int n) { totallimit_ = n; }

    static constexpr int defaultpeerlimit = 64;
    static constexpr int defaulttotallimit = 512;

private:
    friend class tlistener;
    friend class tconnection;
    void log(const QString &line);

    tsite &site_;
    QThread thread_;
    QThreadPool pool_;
    QThreadPool greetpool_;
    tlistener *listener_ = nullptr;
    QHostAddress address_;
    quint16 port_ = 0;
    int readtimeoutms_ = 5'000;
    int peerlimit_ = defaultpeerlimit;
    int totallimit_ = defaulttotallimit;
    std::function<void(const QString &)> sink_;
    std::optional<QSslConfiguration> tls_;
    QString fingerprint_;
};
