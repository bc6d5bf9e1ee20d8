#pragma once
// The collector's listener: one request and one reply per connection, each
// connection served on a worker of a pool, the listening socket on a thread
// of its own so that the owner's thread stays free.
#include <QHostAddress>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <functional>
#include <memory>

class tsite;
class tlistener;

class tservice
{
public:
    explicit tservice(tsite &site);
    ~tservice();

    // false with a reason when the address cannot be bound.
    bool start(const QHostAddress &address, quint16 port, QString *why = nullptr);
    // Stops accepting, lets the requests in flight finish.
    void stop();
    quint16 port() const { return port_; }
    QHostAddress address() const { return address_; }

    // Where the one line per request goes (stderr unless set); called from
    // worker threads.
    void setlogsink(std::function<void(const QString &)> sink);

    // Longest wait for the rest of a request before the connection is dropped.
    void setreadtimeout(int ms) { readtimeoutms_ = ms; }

    // Serves one accepted connection to its end (runs on a worker).
    void serve(qintptr descriptor);

private:
    void log(const QString &line);

    tsite &site_;
    QThread thread_;
    QThreadPool pool_;
    tlistener *listener_ = nullptr;
    QHostAddress address_;
    quint16 port_ = 0;
    int readtimeoutms_ = 30'000;
    std::function<void(const QString &)> sink_;
};
