/*
 * Tests the viewer's start-up and closing steps. These cover creating the user folders, moving old
 * files out of the program folder and the common folder, refusing a second instance, the debug
 * log, state saved by closing and read back by the next start, defaults for unreadable files, and
 * typed registry values. Each case runs in a temporary home, and a recorder takes the place of the
 * prompter so that message boxes can be compared. The program starts itself again with
 * --hold-instance to act as the other instance. cleanup calls closing and stopdebuglog, so every
 * case ends with the instance and the log released.
 */
#include "common/temphome.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/grid.h"
#include "core/prompts.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/version.h"
#include <QProcess>
#include <QtTest>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Every case gets a home of its own (HOME and the XDG folders point into a
// temporary folder), so the real home is never touched and no case sees the
// files of another.

namespace {
struct trecorder final : tprompter
{
    // Keeps every msgbox text and caption in the order shown; question always answers no.
    QStringList texts, captions;
    void msgbox(const QString &text, const QString &caption) override
    {
        texts << text;
        captions << caption;
    }
    bool question(const QString &, const QString &) override { return false; }
};

QByteArray readall(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing file compares as zero bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writefile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, because some cases write into folders that startup has not
    // made yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A second process holding the viewer's start-up: this same test program
// started with --hold-instance <progdir>; it prints "ready" once started and
// runs the closing steps when its standard input closes.
int holdinstance(const QString &progdir)
{
    // A refused start prints "refused" and returns 1, so the parent never reads "ready".
    if (startup(progdir) != tstartresult::ok) {
        std::cout << "refused" << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    // Blocks, and so holds the instance, until the parent closes this process's standard input.
    std::getline(std::cin, line);
    closing();
    return 0;
}
}  // namespace

class tst_startup : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> home;
    trecorder rec;
    QString prog;

    // The per-user data folder inside the temporary home, which startup uses as userdir.
    QString data() const { return home->filePath(QStringLiteral("data/Brenwick/KRVL_viewer/")); }

private Q_SLOTS:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        usetemphome(home->path());
        // Points the shared data folders into the temporary home too, so the common folder that
        // startup reads is a private one.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(home->filePath(QStringLiteral("common"))));
        prog = home->filePath(QStringLiteral("prog/"));
        QDir().mkpath(prog);
        // A fresh recorder, so texts from the case before are not compared.
        rec = trecorder();
        setprompter(&rec);
    }
    void cleanup()
    {
        // Runs closing before the temporary home is removed, while its folders still exist.
        closing();
        stopdebuglog();
        setprompter(nullptr);
        home.reset();
    }

    void first_start_creates_folders_and_moves_old_files_once()
    {
        // Four files that startup moves and one, notmine.txt, that it leaves. helphints.txt mixes
        // a Windows-1252 line with a UTF-8 line.
        writefile(prog + QStringLiteral("perscmd1.dat"), "q ses\n");
        writefile(prog + QStringLiteral("colarr.dat"), QByteArray(4956, '\0'));
        writefile(prog + QStringLiteral("daily.rpt"), "r1");
        writefile(prog + QStringLiteral("Night.WND"), "w1");
        writefile(prog + QStringLiteral("notmine.txt"), "stay");
        writefile(prog + QStringLiteral("helphints.txt"), "#1 Caf\xe9\r\n#2 \xc3\xa9t\xc3\xa9\r\n");
        {
            tregistry &reg = registry();
            QVERIFY(reg.open());
            // An instpath value in the registry is present for this start, and startup deletes it
            // (checked below).
            reg.writestring(regval::instpath, prog);
            reg.close();
        }

        QCOMPARE(startup(prog), tstartresult::ok);
        QCOMPARE(userdir(), data());
        for (const char *d : {"", "myfiles", "tempdir"}) QVERIFY2(QFileInfo(data() + QLatin1String(d)).isDir(), d);
        QCOMPARE(tempdir(), data() + QStringLiteral("tempdir/"));
        QCOMPARE(myfilesdir(), data() + QStringLiteral("myfiles/"));
        for (const char *f : {"perscmd1.dat", "colarr.dat", "daily.rpt", "Night.WND"}) {
            QVERIFY2(QFileInfo::exists(data() + QLatin1String(f)), f);
            QVERIFY2(!QFileInfo::exists(prog + QLatin1String(f)), f);
        }
        QVERIFY(QFileInfo::exists(prog + QStringLiteral("notmine.txt")));
        QCOMPARE(glob().perscmd1, QStringList{QStringLiteral("q ses")});
        QCOMPARE(glob().helphints.size(), 2);
        // The byte 0xE9 of the older line is read as é.
        QCOMPARE(glob().helphints.at(0), QString::fromUtf8("#1 Caf\xc3\xa9"));  // an older file in Windows-1252
        QVERIFY(glob().servviews.isEmpty());
        QVERIFY(!registry().valueexists(regval::instpath));
        // A fresh start has no current collector and no current server.
        QCOMPARE(glob().curcol, nocollector);
        QCOMPARE(glob().servnum, -1);
        closing();

        // Second start: old files and even a new instpath move nothing.
        writefile(prog + QStringLiteral("perscmd2.dat"), "late");
        writefile(prog + QStringLiteral("more.job"), "j");
        QVERIFY(registry().open());
        registry().writestring(regval::instpath, prog);
        registry().close();
        // The program folder is not moved from again, even though instpath has been set once more.
        QCOMPARE(startup(prog), tstartresult::ok);
        QVERIFY(QFileInfo::exists(prog + QStringLiteral("perscmd2.dat")));
        QVERIFY(QFileInfo::exists(prog + QStringLiteral("more.job")));
        QVERIFY(!QFileInfo::exists(data() + QStringLiteral("perscmd2.dat")));
        QVERIFY(glob().perscmd2.isEmpty());
        QVERIFY(rec.texts.isEmpty());
    }

    void common_folder_moves_without_replacing()
    {
        // Files in the common folder move into the user's data folder, but only where the user has
        // no file of that name yet.
        const QString common = home->filePath(QStringLiteral("common/Brenwick/KRVL_viewer/"));
        writefile(common + QStringLiteral("favoritelist.txt"), "9\n12\n");
        writefile(common + QStringLiteral("winpos.dat"), "old");
        writefile(data() + QStringLiteral("winpos.dat"), QByteArray(6000, '\0'));
        QCOMPARE(startup(prog), tstartresult::ok);
        QCOMPARE(commondir(), home->filePath(QStringLiteral("common/Brenwick/")));
        QCOMPARE(glob().favoritelist, (QStringList{QStringLiteral("9"), QStringLiteral("12")}));
        // The 6000-byte user copy of winpos.dat is kept, and the three-byte common one does not
        // replace it.
        QCOMPARE(readall(data() + QStringLiteral("winpos.dat")).size(), 6000);  // the user's own copy stays
        QVERIFY(!QFileInfo::exists(common + QStringLiteral("favoritelist.txt")));
    }

    void second_instance_is_refused()
    {
        QProcess other;
        // Starts this same test program in holding mode with the same program folder.
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-instance"), prog});
        QVERIFY(other.waitForStarted(10000));
        // Waits until the child has printed a line or has ended; it then must have printed
        // "ready".
        QTRY_VERIFY_WITH_TIMEOUT(other.canReadLine() || other.state() == QProcess::NotRunning, 20000);
        QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("ready"));

        // While the child holds the instance, startup refuses with exactly one Error box.
        QCOMPARE(startup(prog), tstartresult::alreadyrunning);
        QCOMPARE(rec.texts, QStringList{QStringLiteral("You already have one instance of the program opened")});
        QCOMPARE(rec.captions, QStringList{QStringLiteral("Error")});

        // Closing the child's input lets it run closing and exit with 0, which releases the
        // instance.
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(20000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(startup(prog), tstartresult::ok);  // free again once the first one ended
    }

    void tracing_off_touches_no_log()
    {
        QCOMPARE(startup(prog), tstartresult::ok);
        // Logging stays off until startdebuglog, so logline and loggrid write nothing and no log
        // file is created.
        QVERIFY(!debugging());
        logline(QStringLiteral("nobody hears this"));
        tgrid g;
        g.appendrow({QStringLiteral("a")});
        loggrid(QStringLiteral("grid"), g);
        closing();
        QVERIFY(!QFileInfo::exists(data() + QStringLiteral("KRVL_viewer.log")));
    }

    void startdebuglog_empties_the_log_and_names_the_version()
    {
        QCOMPARE(startup(prog), tstartresult::ok);
        const QString log = data() + QStringLiteral("KRVL_viewer.log");
        // Earlier lines in the log are removed when startdebuglog starts it.
        writefile(log, "yesterday's lines\n");
        startdebuglog();
        QVERIFY(debugging());
        logline(QStringLiteral("upd adm JOE hunter2"));
        tgrid g;
        g.appendrow({QStringLiteral("SRV1"), QStringLiteral("12")});
        g.appendrow({QStringLiteral("SRV2"), QStringLiteral("")});
        loggrid(QStringLiteral("reply"), g);
        stopdebuglog();
        logline(QStringLiteral("after stop"));

        const QStringList lines = QString::fromUtf8(readall(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Five lines: the version header, one logline, the grid caption and its two rows. "after
        // stop" is not written.
        QCOMPARE(lines.size(), 5);
        // "<short date> <time>  <text>": the text follows the first double blank.
        auto text = [&lines](int i) { return lines.at(i).mid(lines.at(i).indexOf(QStringLiteral("  ")) + 2); };
        QCOMPARE(text(0), QStringLiteral("debuglevel = ") + fileversion());
        // The last word is logged as eight asterisks, although it has seven letters.
        QCOMPARE(text(1), QStringLiteral("upd adm JOE ********"));
        QCOMPARE(text(2), QStringLiteral("reply"));
        // Each cell is followed by " - ", so an empty cell leaves two blanks between the dashes.
        QCOMPARE(text(3), QStringLiteral("SRV1 - 12 - "));
        QCOMPARE(text(4), QStringLiteral("SRV2 -  - "));
        QVERIFY(lines.at(0).indexOf(QStringLiteral("  ")) >= 8);  // a date-time precedes
    }

    void lines_from_many_threads_stay_whole()
    {
        QCOMPARE(startup(prog), tstartresult::ok);
        startdebuglog();
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 250; ++i) logline(QStringLiteral("thread %1 line %2").arg(t).arg(i));
            });
        for (auto &t : threads) t.join();
        stopdebuglog();
        const QStringList lines = QString::fromUtf8(readall(data() + QStringLiteral("KRVL_viewer.log")))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // 4 threads × 250 lines = 1000 lines, plus the header line.
        QCOMPARE(lines.size(), 1001);
        static const QRegularExpression whole(QStringLiteral("^\\S.*\\S  thread [0-3] line \\d+$"));
        for (int i = 1; i < lines.size(); ++i) QVERIFY2(whole.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
    }

    void closing_saves_state_and_empties_tempdir()
    {
        QCOMPARE(startup(prog), tstartresult::ok);
        tglobals &g = glob();
        g.curadmin = QStringLiteral("ADMIN");
        g.histories.admin = g.curadmin;
        // 25 entries are added, but the saved lists keep only the last 20, "q pr 6" through "q pr
        // 25".
        for (int i = 1; i <= 25; ++i) {
            g.histories.commands << QStringLiteral("q pr %1").arg(i);
            g.histories.selects << QStringLiteral("select %1 from nodes").arg(i);
        }
        g.winpos.store(12, QRect(1, 2, 300, 400));
        g.viewopts.setoptint(1, 2);
        writefile(tempdir() + QStringLiteral("preview.pdf"), "x");
        writefile(tempdir() + QStringLiteral("sub/part.csv"), "y");
        // The .svi names come back below up to their first dot: night.old.svi lists as night, and
        // backup.svi.bak is not listed.
        writefile(userdir() + QStringLiteral("night.old.svi"), QByteArray(651, '\1'));
        writefile(userdir() + QStringLiteral("Team A.svi"), QByteArray(651, '\1'));
        writefile(userdir() + QStringLiteral("backup.svi.bak"), "");
        closing();

        QVERIFY(rec.texts.isEmpty());
        // closing writes colarr.dat with its full 4956 bytes.
        QCOMPARE(readall(data() + QStringLiteral("colarr.dat")).size(), 4956);
        // The temporary folder is emptied, subfolders included, but the folder itself remains.
        QVERIFY(QDir(tempdir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(QFileInfo(tempdir()).isDir());
        const QStringList cmds = QString::fromUtf8(readall(data() + QStringLiteral("commandlist_ADMIN.txt")))
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(cmds.size(), 20);
        QCOMPARE(cmds.first(), QStringLiteral("q pr 6"));
        QCOMPARE(cmds.last(), QStringLiteral("q pr 25"));
        const QStringList sels = QString::fromUtf8(readall(data() + QStringLiteral("selectlist_ADMIN.txt")))
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(sels.size(), 20);

        // The next run finds what this one left.
        QCOMPARE(startup(prog), tstartresult::ok);
        QCOMPARE(glob().winpos.at(12)->width, 300);
        QVERIFY(glob().winpos.at(12)->stored());
        QCOMPARE(glob().viewopts.optint(1), 2);
        QCOMPARE(glob().servviews, (QStringList{QStringLiteral("night"), QStringLiteral("Team A")}));
        QCOMPARE(registry().readinteger(regval::lastcollector, 99), nocollector);
        QCOMPARE(registry().readstring(regval::myfilepath, QString()), myfilesdir());
        QCOMPARE(registry().readbinary(regval::viewopts)->size(), 212);
        // Reads the ADMIN lists back from their files, and they equal what closing wrote.
        swaphistories(QStringLiteral("ADMIN"));
        QCOMPARE(glob().histories.commands, cmds);
    }

    void garbage_files_give_defaults_and_are_not_written_back()
    {
        // Each stored value is unusable: winpos.dat is one byte short of 6000, perscmd1.dat holds
        // control bytes, viewopts is 300 bytes, and lastautoverscheck is not a date.
        writefile(data() + QStringLiteral("winpos.dat"), QByteArray(5999, '\x01'));
        writefile(data() + QStringLiteral("perscmd1.dat"), QByteArray("q\0\x01\x02", 4));
        QVERIFY(registry().open());
        registry().writebinary(regval::viewopts, QByteArray(300, '\x05'));
        registry().writestring(regval::lastautoverscheck, QStringLiteral("yesterday"));
        registry().close();

        // The folders are set up before startdebuglog, so the log is already open while startup
        // reads the bad files.
        initfolders(prog);
        startdebuglog();
        QCOMPARE(startup(prog), tstartresult::ok);
        QVERIFY(!glob().winpos.at(1)->stored());
        QVERIFY(glob().perscmd1.isEmpty());
        QCOMPARE(glob().viewopts.tobytes(), tviewopts().tobytes());
        // Each unusable value falls back to its default, and no message box is shown.
        QCOMPARE(glob().lastautoverscheck, 0.0);
        closing();

        const QString log = QString::fromUtf8(readall(data() + QStringLiteral("KRVL_viewer.log")));
        QVERIFY2(log.contains(QStringLiteral("winpos.dat ignored: 5999 bytes")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("perscmd1.dat ignored")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("viewopts is 300 bytes")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("lastautoverscheck")), qPrintable(log));
        // closing saves defaults: winpos.dat becomes 6000 zero bytes and viewopts gets the default
        // bytes, not the 300 bytes that were read.
        QCOMPARE(readall(data() + QStringLiteral("winpos.dat")), QByteArray(6000, '\0'));
        QVERIFY(registry().open());
        QCOMPARE(registry().readbinary(regval::viewopts), std::optional<QByteArray>(tviewopts().tobytes()));
        registry().close();
        QVERIFY(rec.texts.isEmpty());
    }

    void failed_closing_step_is_logged_and_others_still_run()
    {
        QCOMPARE(startup(prog), tstartresult::ok);
        // A folder where winpos.dat belongs makes its step fail.
        QDir().mkpath(data() + QStringLiteral("winpos.dat"));
        writefile(tempdir() + QStringLiteral("left.tmp"), "x");
        glob().viewopts.setoptint(4, 3);
        closing();

        // One Error box points at errorlog.txt for the failed step.
        QCOMPARE(rec.captions, QStringList{QStringLiteral("Error")});
        QCOMPARE(rec.texts,
                 QStringList{QStringLiteral("An error was logged in ") + data() + QStringLiteral("errorlog.txt")});
        const QString err = QString::fromUtf8(readall(data() + QStringLiteral("errorlog.txt")));
        QVERIFY2(err.contains(QStringLiteral("  Finalization : could not write winpos.dat")), qPrintable(err));
        // The steps after the failed one still ran: the temporary folder was emptied and viewopts
        // was saved.
        QVERIFY(!QFileInfo::exists(tempdir() + QStringLiteral("left.tmp")));
        QVERIFY(registry().open());
        QCOMPARE(tviewopts::overlay(*registry().readbinary(regval::viewopts)).optint(4), 3);
        registry().close();
    }

    void registry_values_keep_their_type()
    {
        tregistry &reg = registry();
        QVERIFY(reg.open());
        reg.writestring(QStringLiteral("s"), QStringLiteral("ä/\\x"));
        reg.writeinteger(QStringLiteral("i"), -2);
        reg.writebool(QStringLiteral("b"), true);
        reg.writebinary(QStringLiteral("x"), QByteArray("\0\xff\x10", 3));
        reg.close();
        // The registry is an ini file under the temporary home's config folder.
        QVERIFY(QFileInfo(home->filePath(QStringLiteral("config/Brenwick/Korvmon_client.ini"))).isFile());
        QVERIFY(reg.open());
        // The name "S" finds the value written as "s", so names are matched without regard to
        // case.
        QCOMPARE(reg.readstring(QStringLiteral("S"), QString()), QStringLiteral("ä/\\x"));
        QCOMPARE(reg.readinteger(QStringLiteral("i"), 0), -2);
        QCOMPARE(reg.readbool(QStringLiteral("b"), false), true);
        // Binary values survive whole, including the NUL and 0xFF bytes.
        QCOMPARE(reg.readbinary(QStringLiteral("x")), std::optional<QByteArray>(QByteArray("\0\xff\x10", 3)));
        // The wrong type reads as absent.
        QVERIFY(!reg.readinteger(QStringLiteral("s")));
        QVERIFY(!reg.readbinary(QStringLiteral("i")));
        QVERIFY(!reg.readstring(QStringLiteral("x")));
        QVERIFY(!reg.readbool(QStringLiteral("missing")));
        reg.deletevalue(QStringLiteral("s"));
        QVERIFY(!reg.valueexists(QStringLiteral("s")));
        reg.close();
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // In holding mode the process runs only holdinstance and never starts the test runner.
    if (argc > 2 && std::strcmp(argv[1], "--hold-instance") == 0) return holdinstance(QString::fromLocal8Bit(argv[2]));
    tst_startup t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_startup.moc"
