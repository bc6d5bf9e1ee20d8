/*
 * Runs a connection test when the button is pressed and writes the result line by line into a
 * read-only report. buildcontent sends nothing, so opening the window does not start a test.
 * testbutClick checks that the current collector index is inside the slots and sends one command
 * to the collector. Only if that returns rows and a zero code does it send one command to each
 * server record of that collector that is in use and not marked perm. Each return code becomes one
 * line of the report.
 */
#include "conntest.h"
#include "core/globmod.h"
#include "core/request.h"
#include "core/servers.h"
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Ttest_f::Ttest_f(QWidget *parent)
    : Tjform(1, QStringLiteral("Connection test"), QStringLiteral("Ttest_f"), false, parent)
{
    testbut = new QPushButton(QStringLiteral("Test connection"), body);
    report = new QPlainTextEdit(body);
    report->setReadOnly(true);
    bodylayout->addWidget(testbut, 0, Qt::AlignLeft);
    bodylayout->addWidget(report, 1);
    connect(testbut, &QPushButton::clicked, this, &Ttest_f::testbutClick);
}

// The test runs when asked for, not when the window opens.
void Ttest_f::buildcontent()
{
    startbuild();
    endbuild();
}

void Ttest_f::say(const QString &line)
{
    report->appendPlainText(line);
    // Pumping events, but not user input, repaints the report between slow calls and keeps a
    // second click from starting a test in the middle of this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Ttest_f::testbutClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report->clear();
    const int col = glob().curcol;
    // Pops every override cursor that has been pushed, not just one, so no early return can leave
    // the wait cursor on.
    auto done = [] {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    };
    if (col < 0 || col >= colslots) {
        say(QStringLiteral("Collector is NOT defined"));
        done();
        return;
    }
    const tcolrec &c = glob().colarr[size_t(col)];
    say(QStringLiteral("Collector is defined at : %1 - %2").arg(c.host).arg(c.port));
    tgrid greeting;
    int rc = rc::noconnect;
    const int rows = testcmd(QStringLiteral("O"), QStringLiteral("L"), {}, {}, {}, glob().server(), greeting, col, rc);
    // Fewer than one row or a nonzero code both count as no collector, and then no server is
    // tried.
    if (rows < 1 || rc != 0) {
        say(QStringLiteral("There is NO connection to the collector"));
        done();
        return;
    }
    say(QStringLiteral("Connection to collector is OK"));
    say(QStringLiteral("Collector version : ") + greeting.cell(0, 0));
    for (const tservrec &r : logon().tables[size_t(col)]) {
        if (!r.inuse || r.perm) continue;
        const QString name = r.con[conname];
        say(QString());
        say(QStringLiteral("Testing server : ") + name);
        tgrid out;
        int code = rc::noconnect;
        testcmd(QStringLiteral("C"), QStringLiteral("q stat"), {}, {}, {}, name, out, col, code);
        if (code == 0)
            say(QStringLiteral("Connection to server %1 is OK").arg(name));
        else if (code == rc::unknownadmin)
            say(QStringLiteral("The administrator %1 is not known to server %2").arg(glob().curadmin, name));
        else if (code == rc::badpassword)
            say(QStringLiteral("The password for server %1 is invalid").arg(name));
        else
            say(QStringLiteral("There is no connection to server %1, return code=%2").arg(name).arg(code));
    }
    say(QString());
    say(QStringLiteral("Test is finished"));
    done();
}
