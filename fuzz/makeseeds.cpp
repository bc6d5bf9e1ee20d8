// Writes the seed corpus of the fuzz targets: one real request per kind the
// collector answers, and a body of each reply form. Built on demand:
//   cmake --build build-fuzz --target makeseeds && build-fuzz/fuzz/makeseeds fuzz/corpus/fuzz_collectorrequest
//   fuzz/corpus/fuzz_replies
#include "core/grid.h"
#include "core/protocol.h"
#include "core/servrec.h"
#include <QFile>
#include <QStringList>
static void put(const QString &name, const QByteArray &b)
{
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(b);
}
int main(int argc, char **argv)
{
    const QString req = QString::fromLocal8Bit(argv[1]) + "/seed_";
    const QString rep = QString::fromLocal8Bit(argv[2]) + "/seed_";
    auto r = [](char kind, QString p1, QString server = "ALPHA") {
        trequest q;
        q.kind = kind;
        q.server = server;
        q.p1 = p1;
        q.admin = "ADMIN";
        q.passwd = "pw";
        return q;
    };
    put(req + "select_plain", encoderequest(r('S', "select * from sessions"), 0, 63, 0));
    put(req + "select_scrambled", encoderequest(r('S', "select node_name from nodes where node_name='X'"), 17, 63, 0));
    put(req + "command", encoderequest(r('C', "query process"), 0, 63, 0));
    put(req + "logon", encoderequest(r('O', "L"), 0, 63, 0));
    put(req + "servers", encoderequest(r('X', "I"), 0, 63, 0));
    tservrec rec;
    rec.inuse = true;
    rec.con = {"host.example", "GAMMA", "ADMIN", "pw"};
    rec.tsmvers = 817;
    put(req + "storeserver", encodezrequest('B', rec.encode(), 63, 0));
    put(req + "localeblock", encoderequest(r('X', "W"), 0, 63, 0));
    put(req + "serverrecord", encoderequest(r('X', "C"), 0, 63, 0));
    put(req + "maillog", encoderequest(r('X', "0"), 0, 63, 0));
    put(req + "delete", encoderequest(r('D', "GAMMA"), 0, 63, 0));
    put(req + "macro", encoderequest(r('M', "macro.txt"), 0, 63, 0));
    put(req + "password", encoderequest(r('Q', "Dnewpass"), 0, 63, 0));
    put(req + "offline", encoderequest(r('T', "F"), 0, 63, 0));
    put(req + "comment", encoderequest(r('P', "Nsome comment"), 0, 63, 0));
    put(req + "readcomment", encoderequest(r('O', "U"), 0, 63, 0));
    // fuzz_replies: first byte picks the decoder (0 table, 1 row, 2 block, 3 request)
    tgrid g;
    g.appendrow({"ALPHA", "1162", "Node"});
    g.appendrow({"BETA", "12", "Admin"});
    put(rep + "table", QByteArray(1, 0) + encodetable(g));
    put(rep + "row", QByteArray(1, 1) + encoderow({"ANR2034E SELECT: No match found.", "x"}));
    put(rep + "block", QByteArray(1, 2) + QByteArray("\x00\x10", 2) + QByteArray("0123456789abcdefXYZ"));
    put(rep + "request", QByteArray(1, 3) + encoderequest(r('S', "select * from status"), 5, 63, 1));
    return 0;
}
