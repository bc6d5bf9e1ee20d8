// Node comments: the names the viewer builds, and the stand-in collector's
// read, store and remove of a comment file (kinds O "U", P "N", Y "C").
#include "collector/dispatch.h"
#include "collector/site.h"
#include "core/grid.h"
#include <QTemporaryDir>
#include <QtTest>

// jtform.h (the viewer's side) and dispatch.h both name a reply type treply
QString commentfile(const QString &nodename, QString *why);
// Each handler takes a tcall built by call below and returns a treply; the tests check its rc
// against rc::ok or rc::refused and read its body through firstcell.
treply handle_readcomment(tcall &);
treply handle_storecomment(tcall &);
treply handle_removecomment(tcall &);

namespace {
// Builds a single request of the given kind with up to three parameters, pairs it with an empty
// socket head, the local host address and the given site, and runs the handler directly, so no
// socket is involved. p3 defaults to empty and is only filled for a store, where it carries the
// comment text.
treply call(tsite &site, thandler h, char kind, const QString &p1, const QString &p2, const QString &p3 = {})
{
    tdecodedrequest d;
    d.req.kind = kind;
    d.req.p1 = p1;
    d.req.p2 = p2;
    d.req.p3 = p3;
    tsockhead head;
    tcall c{d, head, QHostAddress::LocalHost, site, 0};
    return h(c);
}

QString firstcell(const treply &r)
{
    tgrid g;
    return decoderow(r.body, g) > 0 ? g.cell(0, 0) : QStringLiteral("<none>");
}
}  // namespace

class tst_comments : public QObject
{
    Q_OBJECT
private slots:
    // Plain and dotted names become nc_<node>.txt. A parent-directory step, a folder separator or
    // a line break gives no file name at all.
    void filenames_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "WINSRV003"
                               << "nc_WINSRV003.txt";
        QTest::newRow("dotted") << "host.example"
                                << "nc_host.example.txt";
        QTest::newRow("climbs out") << "../colarr"
                                    << "";
        QTest::newRow("folder") << "a/b"
                                << "";
        QTest::newRow("line break") << "A\nB"
                                    << "";
    }
    void filenames()
    {
        QFETCH(QString, node);
        QFETCH(QString, file);
        QString why;
        QCOMPARE(commentfile(node, &why), file);
        // why must be filled exactly when no file name comes back, and left empty when one does.
        QCOMPARE(why.isEmpty(), !file.isEmpty());
    }

    // The site lives in a fresh temporary directory, so the first read finds no comment file yet
    // and must still answer with an empty first cell rather than a refusal. The stored text has a
    // non-ASCII letter and a line break, so the second read checks that both come back unchanged.
    void storereadremove()
    {
        QTemporaryDir dir;
        tsite site(dir.path());
        const QString f = QStringLiteral("nc_NODE1.txt");
        QCOMPARE(firstcell(call(site, handle_readcomment, 'O', "U", f)), QString());
        const QString text = QStringLiteral("Owner: café team\nPatched monthly");
        QCOMPARE(call(site, handle_storecomment, 'P', "N", f, text).rc, rc::ok);
        QCOMPARE(firstcell(call(site, handle_readcomment, 'O', "U", f)), text);
        QCOMPARE(call(site, handle_removecomment, 'Y', "C", f).rc, rc::ok);
        // After removal the read answers exactly as it did before anything was stored.
        QCOMPARE(firstcell(call(site, handle_readcomment, 'O', "U", f)), QString());
    }

    // Rows cover another table's file, a parent-directory step hidden after the nc_ prefix, and an
    // nc_ name with no node in it.
    void othernamesrefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("server table") << "servers.dat";
        QTest::newRow("climbs out") << "nc_../x.txt";
        QTest::newRow("no node") << "nc_.txt";
    }
    void othernamesrefused()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        tsite site(dir.path());
        // Each handler is tried on its own against an empty directory, so the refusal has to come
        // from the name itself and not from a missing file.
        QCOMPARE(call(site, handle_storecomment, 'P', "N", name, "x").rc, rc::refused);
        QCOMPARE(call(site, handle_readcomment, 'O', "U", name).rc, rc::refused);
        QCOMPARE(call(site, handle_removecomment, 'Y', "C", name).rc, rc::refused);
    }
};

QTEST_MAIN(tst_comments)
#include "tst_comments.moc"
