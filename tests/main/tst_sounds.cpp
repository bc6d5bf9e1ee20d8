// The alarm sounds: the shipped WAV files are short 16-bit mono PCM, every
// file the status rules can choose is shipped, and the player only reaches
// into the program folder.
#include "common/temphome.h"
#include "core/folders.h"
#include "main/sounds.h"
#include "main/statuslogic.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
struct twavinfo
{
    QString why;  // empty when the header reads as a WAV file
    int format = 0, channels = 0, rate = 0, bits = 0;
    qint64 databytes = 0;
    int peak = 0;  // largest sample magnitude
};

// RIFF/WAVE with a "fmt " and a "data" chunk, whatever else lies between.
twavinfo readwav(const QByteArray &b)
{
    twavinfo w;
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE") {
        w.why = QStringLiteral("not RIFF/WAVE");
        return w;
    }
    if (qFromLittleEndian<quint32>(b.constData() + 4) != quint32(b.size() - 8)) w.why = QStringLiteral("RIFF size");
    bool fmt = false;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qint64 len = qFromLittleEndian<quint32>(b.constData() + at + 4);
        const char *body = b.constData() + at + 8;
        if (at + 8 + len > b.size()) {
            w.why = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
            return w;
        }
        if (id == "fmt " && len >= 16) {
            fmt = true;
            w.format = qFromLittleEndian<quint16>(body);
            w.channels = qFromLittleEndian<quint16>(body + 2);
            w.rate = int(qFromLittleEndian<quint32>(body + 4));
            w.bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data") {
            w.databytes = len;
            for (qint64 i = 0; i + 1 < len; i += 2)
                w.peak = std::max(w.peak, std::abs(int(qFromLittleEndian<qint16>(body + i))));
        }
        at += 8 + len + (len & 1);
    }
    if (!fmt) w.why = QStringLiteral("no fmt chunk");
    return w;
}

QString shipped() { return QFINDTESTDATA("../../data/sounds"); }
}  // namespace

class tst_sounds : public QObject
{
    Q_OBJECT
    QTemporaryDir prog, home;

private slots:
    void initTestCase()
    {
        QVERIFY(prog.isValid() && home.isValid());
        usetemphome(home.path());
        QVERIFY2(!shipped().isEmpty(), "data/sounds not found beside the sources");
    }

    void wavfiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("requests") << "soundrequests.wav";
        QTest::newRow("yellow") << "soundyellowalert.wav";
        QTest::newRow("red") << "soundredalert.wav";
    }
    void wavfiles()
    {
        QFETCH(QString, file);
        QFile f(shipped() + u'/' + file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const twavinfo w = readwav(f.readAll());
        QVERIFY2(w.why.isEmpty(), qPrintable(w.why));
        QCOMPARE(w.format, 1);  // PCM
        QCOMPARE(w.channels, 1);
        QCOMPARE(w.bits, 16);
        QCOMPARE(w.rate, 22050);
        QVERIFY(w.databytes > 0);
        QVERIFY2(w.databytes / 2 < w.rate, "a sound lasts less than a second");
        QVERIFY2(w.peak > 3000, "audible");
    }

    // Every file the status cycle can ask for is one we ship.
    void chosenfilesareshipped()
    {
        const QStringList files = QDir(shipped()).entryList({QStringLiteral("*.wav")}, QDir::Files);
        QSet<QString> chosen;
        for (int e = 0; e <= 7; ++e)
            for (int bits = 0; bits < 16; ++bits) {
                const QString f = soundfor(e, bits & 8, tsoundopts{bool(bits & 1), bool(bits & 2), bool(bits & 4)});
                if (!f.isEmpty()) chosen << f;
            }
        QCOMPARE(chosen.size(), 3);
        for (const QString &f : chosen) QVERIFY2(files.contains(f), qPrintable(f));
    }

    void paths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("shipped name") << "soundredalert.wav" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("up and out") << "../soundredalert.wav" << false;
        QTest::newRow("absolute") << "/tmp/x.wav" << false;
        QTest::newRow("backslash") << "..\\x.wav" << false;
    }
    void paths()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        initfolders(prog.path());
        QCOMPARE(soundpath(name), ok ? withslash(prog.path()) + name : QString());
    }

    // The player takes the file from the program folder, refuses anything
    // else and returns at once either way.
    void playerpicksfromprogramfolder()
    {
        QVERIFY2(soundsupported(), "the viewer is built with audio support");
        initfolders(prog.path());
        const QString name = QStringLiteral("soundyellowalert.wav");
        QVERIFY(QFile::copy(shipped() + u'/' + name, withslash(prog.path()) + name));
        playsound(name);
        QCOMPARE(lastsoundpath(), withslash(prog.path()) + name);
        playsound(name);  // while the first may still play: dropped, not queued
        playsound(QStringLiteral("../") + name);
        QCOMPARE(lastsoundpath(), withslash(prog.path()) + name);
        playsound(QStringLiteral("missing.wav"));
        QCOMPARE(lastsoundpath(), withslash(prog.path()) + QStringLiteral("missing.wav"));
    }
};

QTEST_MAIN(tst_sounds)
#include "tst_sounds.moc"
