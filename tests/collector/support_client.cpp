/*
 * Sends one request per connection and reads one reply: the bytes are written, then a fixed-size
 * header is read, then exactly the body length that header announces, with one timeout shared from
 * the write onward. ask and upload pick the client version and scrambling key and then hand the
 * encoded bytes to exchangeraw. The reply's body is decoded only when table or row is called.
 */
#include "support_client.h"
#include "core/version.h"
#include "collector/simserver.h"
#include <QElapsedTimer>
#include <QTcpSocket>

tgrid tclientreply::table() const
{
    tgrid g;
    decodetable(body, g);
    return g;
}

QStringList tclientreply::row() const
{
    tgrid g;
    // When decoderow returns 0 the result is an empty list; otherwise the cells of the first row
    // are taken column by column.
    if (decoderow(body, g) == 0) return {};
    QStringList out;
    for (int c = 0; c < g.cols(); ++c) out << g.cell(c, 0);
    return out;
}

tclientreply exchangeraw(quint16 port, const QByteArray &bytes, int timeoutms, const QHostAddress &host)
{
    tclientreply out;
    QTcpSocket s;
    s.connectToHost(host, port);
    if (!s.waitForConnected(timeoutms)) return out;
    s.write(bytes);
    QElapsedTimer t;
    t.start();
    QByteArray got;
    // Reads until got holds n bytes. Each wait uses what is left of the timeout since the write,
    // so the header and the body share one time budget. When time runs out, whatever has arrived
    // is kept, and the result says whether it reached n.
    auto readupto = [&](qint64 n) {
        while (got.size() < n) {
            if (s.bytesAvailable() == 0) {
                int left = timeoutms - int(t.elapsed());
                if (left <= 0 || !s.waitForReadyRead(left)) {
                    got += s.readAll();
                    return got.size() >= n;
                }
            }
            got += s.read(n - got.size());
        }
        return true;
    };
    if (!readupto(sockheadsize)) return out;
    out.head = tsockhead::frombytes(got.constData());
    // A negative length leaves ok false. Otherwise the total wanted is header plus body: a header
    // announcing 120 needs sockheadsize + 120 bytes.
    if (out.head.len < 0 || !readupto(sockheadsize + qint64(out.head.len))) return out;
    out.body = got.mid(sockheadsize);
    out.ok = true;
    s.disconnectFromHost();
    return out;
}

tclientreply ask(quint16 port, const trequest &r, int clientvers)
{
    const bool before = isbeforelogon(r.kind, r.p1);
    const int vers = clientvers >= 0 ? clientvers : before ? beforelogonvers : getclientversion();
    // Before-logon requests use key 0. All others get a key from 1 to 99 taken from p1's hash: a
    // hash leaving remainder 41 gives key 42.
    const int encode = before ? 0 : 1 + int(qHash(r.p1) % 99);
    return exchangeraw(port, encoderequest(r, encode, int16_t(vers), -1));
}

tclientreply upload(quint16 port, char subkind, const QByteArray &payload, int clientvers)
{
    const int vers = clientvers >= 0 ? clientvers : getclientversion();
    return exchangeraw(port, encodezrequest(subkind, payload, int16_t(vers), -1));
}

trequest demorequest(char kind, const QString &p1, const QString &server)
{
    trequest r;
    r.kind = kind;
    r.p1 = p1;
    r.server = server;
    if (!isbeforelogon(kind, p1)) {
        r.admin = QString::fromLatin1(demoadmin);
        r.passwd = QString::fromLatin1(demopassword);
    }
    return r;
}
