// The message feeds of the background overview: schedule outcomes of one
// server (X "V") and of every server (X "Y" "S"), error messages of every
// server (X "Y" "E"). Each reply is the last id, character 7, then lines; a
// further request from that id brings only what came after it.
#include "collector/demo.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "core/cp1252.h"
#include "support_client.h"
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct tfeed
{
    bool ok = false;  // a separator came
    qint64 id = 0;
    QStringList lines;
};

tfeed feedof(const tclientreply &r)
{
    tfeed f;
    const qsizetype sep = r.body.indexOf('\x07');
    if (!r.ok || r.head.retcode != 0 || sep < 0) return f;
    f.id = r.body.left(sep).toLongLong(&f.ok);
    for (const QString &l : fromcp1252(r.body.mid(sep + 1)).split(QStringLiteral("\r\n")))
        if (!l.isEmpty()) f.lines << l;
    return f;
}

// "H12/14/2026 03:20:11 [SERVER ]ANR2507I ..." -> the time.
QDateTime timeof(const QString &line)
{
    return QDateTime::fromString(line.mid(1, 19), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

QString messageid(const QString &line)
{
    static const QRegularExpression id(QStringLiteral(" (AN[RE]\\d{4}[IWES]) "));
    return id.match(line).captured(1);
}
}  // namespace

class tst_backgroundfeeds : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<tsite> site;
    std::unique_ptr<tservice> service;
    std::vector<tdemoserver> made;
    quint16 port = 0;
    const QDateTime base{QDate(2026, 6, 15), QTime(12, 0)};

    tclientreply send(const QString &sub, const QString &id, const QString &count, const QString &extra,
                      const QString &server = {})
    {
        trequest r = demorequest('X', sub, server.isEmpty() ? made.front().name : server);
        r.p2 = id;
        r.p3 = count;
        r.p4 = extra;
        return ask(port, r);
    }

    // Whether the server's own events hold the run a schedule line tells of:
    // node, schedule, domain, outcome and the time it was known.
    bool inevents(const QString &server, const QString &line)
    {
        static const QRegularExpression ok(QStringLiteral(
            "ANR2507I Schedule (\\S+) for domain (\\S+) started at \\S+ \\S+ for node (\\S+) completed successfully"));
        static const QRegularExpression missed(
            QStringLiteral("ANR2578W Schedule (\\S+) in domain (\\S+) for node (\\S+) has missed its scheduled start up"));
        static const QRegularExpression failed(
            QStringLiteral("ANR2579E Schedule (\\S+) in domain (\\S+) for node (\\S+) failed \\(return code (\\d+)\\)"));
        QRegularExpressionMatch m;
        QString status, timecol, extra;
        if ((m = ok.match(line)).hasMatch()) {
            status = QStringLiteral("Completed");
            timecol = QStringLiteral("completed");
        } else if ((m = missed.match(line)).hasMatch()) {
            status = QStringLiteral("Missed");
            timecol = QStringLiteral("scheduled_start");
        } else if ((m = failed.match(line)).hasMatch()) {
            status = QStringLiteral("Failed");
            timecol = QStringLiteral("completed");
            extra = QStringLiteral(" and result=") + m.captured(4);
        } else {
            return false;
        }
        const std::optional<int> slot = site->findserver(server);
        if (!slot) return false;
        const tsimresult r = site->sim(*slot)->select(
            QStringLiteral("select count(*) from events where schedule_name='%1' and domain_name='%2' and "
                           "node_name='%3' and status='%4' and %5='%6'%7")
                .arg(m.captured(1), m.captured(2), m.captured(3), status, timecol,
                     timeof(line).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), extra));
        return r.rc == 0 && r.rows.rows() == 1 && r.rows.cell(0, 0).toInt() == 1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QString why;
        made = createdemoat(dir.path(), 42, base, &why);
        QVERIFY2(made.size() >= 3, qPrintable(why));
        site = std::make_unique<tsite>(dir.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
        QVERIFY2(site->adddemo(made, &why), qPrintable(why));
        QVERIFY2(site->load(&why), qPrintable(why));
        service = std::make_unique<tservice>(*site);
        QVERIFY2(service->start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        port = service->port();
    }
    void cleanupTestCase() { service.reset(); }

    // Schedule lines: the outcome letter first, the server's own message for it.
    void schedulelines()
    {
        const QString server = made.front().name;
        const tfeed f = feedof(send(QStringLiteral("V"), QStringLiteral("0"), QStringLiteral("100"), server));
        QVERIFY(f.ok);
        QVERIFY(f.id > 0);
        QVERIFY(!f.lines.isEmpty());
        QVERIFY(f.lines.size() <= 100);
        QSet<QChar> letters;
        QDateTime previous;
        for (const QString &l : f.lines) {
            const QString id = messageid(l);
            const QChar letter = l.at(0);
            letters << letter;
            if (letter == u'H')
                QVERIFY2(id == QLatin1String("ANR2507I") && l.contains(QLatin1String("completed successfully at")),
                         qPrintable(l));
            else if (letter == u'J')
                QVERIFY2(id == QLatin1String("ANR2578W") && l.contains(QLatin1String("missed its scheduled start up")),
                         qPrintable(l));
            else if (letter == u'K')
                QVERIFY2(id == QLatin1String("ANR2579E") && l.contains(QLatin1String("failed (return code")),
                         qPrintable(l));
            else
                QFAIL(qPrintable(QStringLiteral("not a schedule line: ") + l));
            // the severity is the id's eighth character
            QCOMPARE(l.at(l.indexOf(id) + 7), id.at(7));
            QVERIFY2(inevents(server, l), qPrintable(l));
            const QDateTime t = timeof(l);
            QVERIFY2(t.isValid() && t <= base, qPrintable(l));
            if (previous.isValid()) QVERIFY2(previous <= t, qPrintable(l));
            previous = t;
        }
        // the id is the time of the last line
        QCOMPARE(f.id, timeof(f.lines.last()).toSecsSinceEpoch());
        QVERIFY2(letters.contains(u'H'), "successful runs are in the feed");
    }

    // From the id on only what is new: nothing before the clock moves, the
    // outcomes of the runs due meanwhile after it, none of them twice.
    void continuation()
    {
        const QString server = made.front().name;
        const tfeed first = feedof(send(QStringLiteral("V"), QStringLiteral("0"), QStringLiteral("2000"), server));
        QVERIFY(first.ok);
        const tfeed again =
            feedof(send(QStringLiteral("V"), QString::number(first.id), QStringLiteral("2000"), server));
        QVERIFY(again.ok);
        QVERIFY(again.lines.isEmpty());
        QCOMPARE(again.id, first.id);
        // the desktop schedule starts at 12:30 every day
        const QDateTime later = base.addSecs(3600);
        site->tick(later);
        const tfeed next =
            feedof(send(QStringLiteral("V"), QString::number(first.id), QStringLiteral("2000"), server));
        QVERIFY(next.ok);
        QVERIFY2(!next.lines.isEmpty(), "the runs due since bring their outcomes");
        QVERIFY(next.id > first.id);
        const QSet<QString> seen(first.lines.begin(), first.lines.end());
        for (const QString &l : next.lines) {
            QVERIFY2(!seen.contains(l), qPrintable(l));
            QVERIFY2(timeof(l).toSecsSinceEpoch() > first.id, qPrintable(l));
            // a run due in the hour, finished by the server's clock (the
            // wall clock: the site's time lies in the past)
            QVERIFY2(timeof(l) >= QDateTime(base.date(), QTime(12, 30)), qPrintable(l));
        }
        const tfeed after = feedof(send(QStringLiteral("V"), QString::number(next.id), QStringLiteral("2000"), server));
        QVERIFY(after.lines.isEmpty());
        // every server's feed moves the same way
        const tfeed all = feedof(send(QStringLiteral("Y"), QString::number(first.id), QStringLiteral("2000"),
                                      QStringLiteral("S")));
        QVERIFY(all.lines.size() >= next.lines.size());
    }

    // The named server's lines only; a name no server has gives none and
    // reaches nothing else.
    void filter_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("first server") << 0;
        QTest::newRow("second server") << 1;
        QTest::newRow("third server") << 2;
    }
    void filter()
    {
        QFETCH(int, index);
        const QString server = made.at(size_t(index)).name;
        // asked on the first server's connection, for another one by name
        const tfeed f =
            feedof(send(QStringLiteral("V"), QStringLiteral("0"), QStringLiteral("100"), server.toLower()));
        QVERIFY(f.ok);
        QVERIFY(!f.lines.isEmpty());
        // every run told of is one of that server's: the servers' runs differ
        int others = 0;
        for (const QString &l : f.lines) {
            QVERIFY2(inevents(server, l), qPrintable(l));
            for (const tdemoserver &o : made)
                if (o.name != server && inevents(o.name, l)) ++others;
        }
        QVERIFY(others < f.lines.size() / 2);
    }
    void unknownname_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no such server") << QStringLiteral("NOSUCH");
        QTest::newRow("quote and clause") << QStringLiteral("X' or '1'='1");
        QTest::newRow("wildcard") << QStringLiteral("*");
    }
    void unknownname()
    {
        QFETCH(QString, name);
        const tfeed f = feedof(send(QStringLiteral("V"), QStringLiteral("0"), QStringLiteral("100"), name));
        QVERIFY(f.ok);
        QVERIFY(f.lines.isEmpty());
        QCOMPARE(f.id, qint64(0));
    }

    // Every server: each line names its server; schedule outcomes or errors.
    void everyserver_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("severities");
        QTest::newRow("schedule messages") << QStringLiteral("S") << QStringLiteral("HJK") << QStringLiteral("IWE");
        QTest::newRow("error messages") << QStringLiteral("E") << QStringLiteral("DE") << QStringLiteral("ES");
    }
    void everyserver()
    {
        QFETCH(QString, extra);
        QFETCH(QString, letters);
        QFETCH(QString, severities);
        const tfeed f = feedof(send(QStringLiteral("Y"), QStringLiteral("0"), QStringLiteral("100"), extra));
        QVERIFY(f.ok);
        QVERIFY(!f.lines.isEmpty());
        QVERIFY(f.lines.size() <= 100);
        QSet<QString> servers;
        for (const QString &l : f.lines) {
            QVERIFY2(letters.contains(l.at(0)), qPrintable(l));
            const QString id = messageid(l);
            QVERIFY2(!id.isEmpty() && severities.contains(id.at(7)), qPrintable(l));
            // the server's name stands between the time and the message
            const QString name = l.mid(21, l.indexOf(u' ', 21) - 21);
            QVERIFY2(site->findserver(name).has_value(), qPrintable(l));
            if (extra == QLatin1String("S")) QVERIFY2(inevents(name, l.left(21) + l.mid(22 + name.size())), qPrintable(l));
            servers << name;
        }
        QVERIFY2(servers.size() > 1, "lines of several servers");
    }

    // At most the lines asked for, never more than 2000 however many are asked.
    void limit_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("most");
        QTest::newRow("five schedule lines") << QStringLiteral("V") << QString() << QStringLiteral("5") << 5;
        QTest::newRow("five of every server") << QStringLiteral("Y") << QStringLiteral("S") << QStringLiteral("5") << 5;
        QTest::newRow("five errors") << QStringLiteral("Y") << QStringLiteral("E") << QStringLiteral("5") << 5;
        QTest::newRow("huge count") << QStringLiteral("V") << QString() << QStringLiteral("2147483647") << 2000;
        QTest::newRow("count past any integer")
            << QStringLiteral("Y") << QStringLiteral("E") << QStringLiteral("99999999999999999999999") << 2000;
        QTest::newRow("negative count") << QStringLiteral("V") << QString() << QStringLiteral("-7") << 2000;
        QTest::newRow("count not a number") << QStringLiteral("V") << QString() << QStringLiteral("x") << 2000;
    }
    void limit()
    {
        QFETCH(QString, sub);
        QFETCH(QString, extra);
        QFETCH(QString, count);
        QFETCH(int, most);
        const tfeed f = feedof(send(sub, QStringLiteral("0"), count, extra));
        QVERIFY(f.ok);
        QVERIFY(!f.lines.isEmpty());
        QVERIFY2(f.lines.size() <= most, qPrintable(QString::number(f.lines.size())));
        if (most == 5) QCOMPARE(f.lines.size(), 5);
    }

    // What the feeds refuse: no separator comes back.
    void refused_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("extra");
        QTest::newRow("unknown choice") << QStringLiteral("Y") << QStringLiteral("0") << QStringLiteral("Q");
        QTest::newRow("no choice") << QStringLiteral("Y") << QStringLiteral("0") << QString();
        QTest::newRow("id not a number") << QStringLiteral("V") << QStringLiteral("1; drop") << QString();
        QTest::newRow("negative id") << QStringLiteral("Y") << QStringLiteral("-1") << QStringLiteral("S");
    }
    void refused()
    {
        QFETCH(QString, sub);
        QFETCH(QString, id);
        QFETCH(QString, extra);
        const tclientreply r = send(sub, id, QStringLiteral("100"), extra);
        QVERIFY(r.ok);
        QVERIFY(r.head.retcode != 0);
        QVERIFY(!r.body.contains('\x07'));
    }

    void needslogon()
    {
        trequest r = demorequest('X', QStringLiteral("Y"), made.front().name);
        r.p2 = QStringLiteral("0");
        r.p3 = QStringLiteral("100");
        r.p4 = QStringLiteral("E");
        r.passwd = QStringLiteral("wrong");
        const tclientreply reply = ask(port, r);
        QVERIFY(reply.ok);
        QVERIFY(reply.head.retcode != 0);
        QVERIFY(!reply.body.contains('\x07'));
    }
};

QTEST_MAIN(tst_backgroundfeeds)
#include "tst_backgroundfeeds.moc"
