#pragma once
// One collector exchange on a thread of its own, with its own connection.
#include "grid.h"
#include "protocol.h"
#include "tlslink.h"
#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>

class tsocketthread : public QThread
{
    Q_OBJECT
public:
    explicit tsocketthread(QObject *parent = nullptr);
    // Gives the exchange up if it still runs and waits for the thread.
    ~tsocketthread() override;

    // Set by the creator before start(); the thread only reads them.
    int thrcol = 0;
    QString thrhost;  // copied from the collector slot so the thread never reads shared state
    quint16 thrport = 0;
    bool thripv6 = false;
    bool thrtls = false;  // "Use TLS" of the slot
    QString thrpin;       // the pinned certificate of host and port; empty: none
    QString thrserv;      // shown while waiting
    QString thrp1;
    trequest thrreq;      // the eight fields (credentials in clear; shifted on the wire)
    QByteArray thrblock;  // kind Z: "Z", sub-kind, length, payload
    int thrcap = 0;       // kind X: the largest block the caller's sub-kind defines
    int8_t thrservnum = -1;
    int16_t thrclientvers = 0;

    // Points a new thread at collector slot col (host, port, address family).
    void setslot(int col);
    // The request text with fields 7 and 8 masked: what traces may show.
    QString maskedcmd() const;
    replyform form() const;

    std::atomic<bool> running{false};
    std::atomic<bool> showwait{true};
    // -1 until connected, then 0, then the reply's code (or 9992 / 9993).
    std::atomic<int32_t> retcode{-1};

    // Gives up from any thread: closes the connection, so a pending read fails.
    void giveup();
    // A time limit ran out: the exchange ends with 9993 whatever happens next.
    void expire();

    // The results, owned by the thread until it has ended; take them by move.
    tsockhead sockhead;
    int datacount = 0;
    tgrid grid;               // forms 0 and 3
    bool gridfilled = false;  // false: the caller's grid stays as it was
    int rowcounter = 0;
    QByteArray block;  // form 1
    // The collector's certificate was neither trusted nor the pinned one:
    // the connection was refused (retcode stays -1).
    bool tlsrefused = false;
    ttlsrefusal refusal;

Q_SIGNALS:
    // Emitted on the request thread after running went false.
    void ended();

protected:
    void run() override;

private:
    void exchange();
    void decode(QByteArray body);

    std::atomic<bool> stop_{false};
};
