// The select path of a simulated server runs one select and nothing else: a
// change, a second statement or a command given to it is refused, as the
// database explorer relies on.
#include "collector/sqldialect.h"
#include <QTest>

// Each row is checked against four server versions, so whether a text runs must not depend on the
// version passed to translateselect.
class tst_selectonly : public QObject
{
    Q_OBJECT
private slots:
    void path_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("runs");
        QTest::newRow("tables") << "select tabname from tables where tabschema='ADSM' or tabschema='TSMDB1' order by tabname"
                                << true;
        QTest::newRow("columns")
            << "select distinct colname,typename from columns where tabname='NODES' order by colname" << true;
        QTest::newRow("ticked columns") << "select NODE_NAME,LOCKED from NODES" << true;
        QTest::newRow("delete") << "delete from nodes" << false;
        QTest::newRow("update") << "update admins set system_priv='YES'" << false;
        QTest::newRow("insert") << "insert into admins (admin_name) values ('X')" << false;
        QTest::newRow("drop") << "drop table nodes" << false;
        // A command in the server's own syntax is refused on this path, even though
        // tst_service::commands shows a kind S request carrying such a command reaching the
        // command interpreter.
        QTest::newRow("command") << "upd admin ADMIN secret" << false;
        // A select followed by a second statement is refused as a whole, even though its first
        // part would run alone.
        QTest::newRow("second statement") << "select node_name from nodes; delete from nodes" << false;
        QTest::newRow("attach") << "select 1 from nodes; attach database '/tmp/x' as x" << false;
        QTest::newRow("pragma") << "pragma writable_schema=1" << false;
    }
    void path()
    {
        QFETCH(QString, text);
        QFETCH(bool, runs);
        // For every version, a refused text must come back with a message that starts with ANR.
        for (int vers : {556, 635, 717, 819}) {
            const tdialectresult r = translateselect(text, vers);
            QCOMPARE(r.ok, runs);
            if (!runs) QVERIFY2(r.message.startsWith(QStringLiteral("ANR")), qPrintable(r.message));
        }
    }
};

QTEST_GUILESS_MAIN(tst_selectonly)
#include "tst_selectonly.moc"
