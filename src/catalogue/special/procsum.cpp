/*
 * Reshapes the rows of the process summary, totals them by kind of process, and shows the
 * activity-log lines of one process. After the base class fetches the rows, Tprocsum_f::fetchrows
 * clears the totals and runs procsumrows, which rewrites the rows in place and fills classes.
 * aftershown then writes procsumlines into the label under the grid. Double-clicking a row or
 * choosing "Show details" turns the row's number, start and end into a select with
 * procdetailrequest, runs it, and shows the rows from procdetailrows in a modal dialog.
 */
#include "procsum.h"
#include "catalogue/tablewindow.h"
#include "core/format.h"
#include "core/prompts.h"
#include "core/request.h"
#include "windows/headgrid.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

QString elapsedtext(qint64 secs)
{
    // A negative duration is clamped to 0, which shows as "00:00". Seconds are dropped, and the
    // hours field never exceeds 23.
    if (secs < 0) secs = 0;
    const qint64 days = secs / 86400;
    const qint64 rest = secs % 86400;
    const QString hhnn =
        QStringLiteral("%1:%2").arg(rest / 3600, 2, 10, QChar(u'0')).arg(rest / 60 % 60, 2, 10, QChar(u'0'));
    // Example: 93784 s is 1 day with 7384 s left, which is 2 hours and 123 minutes (3 after % 60),
    // giving "1 02:03".
    return days > 0 ? QString::number(days) + u' ' + hhnn : hhnn;
}

qint64 rateperhour(qint64 bytes, qint64 secs)
{
    if (secs <= 0) return 0;
    // bytes * 3600 / secs without overflowing on large amounts
    return qint64((long double)bytes * 3600.0L / (long double)secs);
}

namespace {
// the kinds of process summed, recognised by these texts in the activity
const char *const classmarks[] = {"MOVE DATA",      "_DBBACKUP", "STGPOOL PROTECTION",
                                  "STGPOOL BACKUP", "MIGRATION", "RECLAMATION"};

qint64 secondsbetween(const QString &start, const QString &end)
{
    const tdatetime a = decode1(start), b = decode1(end);
    // A time that cannot be decoded, or an end before the start, gives 0 seconds rather than an
    // error.
    if (a.isnull() || b.isnull()) return 0;
    return std::max<qint64>(0, b.secs - a.secs);
}
}  // namespace

void procsumrows(tgrid &grid, std::vector<tprocclass> &classes)
{
    // The six kinds are only created when the caller passes an empty vector; otherwise the rows
    // are added to the totals already there.
    if (classes.empty())
        for (const char *m : classmarks) classes.push_back({QString::fromLatin1(m), 0, 0, 0});
    // At least 13 columns, so the writes to columns 4, 5 and 8 below always land inside the grid.
    grid.setcols(std::max(grid.cols(), 13));
    for (int r = 0; r < grid.rows(); ++r) {
        // The activity and entity are read before columns 4 and 5 are overwritten with the elapsed
        // time and the joined text.
        const QString activity = grid.cell(4, r);
        const QString entity = grid.cell(5, r);
        const qint64 secs = secondsbetween(grid.cell(2, r), grid.cell(3, r));
        const qint64 bytes = textint(grid.cell(7, r));
        grid.setcell(4, r, elapsedtext(secs));
        // The activity and entity are joined with three blanks; a row without an entity keeps the
        // activity alone.
        grid.setcell(5, r, entity.isEmpty() ? activity : activity + QStringLiteral("   ") + entity);
        grid.setcell(8, r, QString::number(rateperhour(bytes, secs)));
        // The marks are tried in order and the first one found in the activity wins, so a row adds
        // to at most one kind; rows matching no mark are reshaped but not totalled.
        for (tprocclass &c : classes)
            if (activity.contains(c.name)) {
                c.bytes += bytes;
                c.secs += secs;
                ++c.count;
                break;
            }
    }
}

QStringList procsumlines(const std::vector<tprocclass> &classes)
{
    QStringList out;
    for (const tprocclass &c : classes) {
        if (c.count == 0) continue;
        QString name = c.name;
        // The leading underscore is dropped for display, so "_DBBACKUP" is shown as "DBBACKUP".
        if (name.startsWith(u'_')) name.remove(0, 1);
        out << QString::asprintf("%s : %s %s", qUtf8Printable(name), qUtf8Printable(fmtbytesval(double(c.bytes))),
                                 qUtf8Printable(elapsedtext(c.secs)));
    }
    return out;
}

QString procdetailrequest(const QString &number, const QString &start, const QString &end)
{
    // only the server's own values, rewritten, reach the select
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const tdatetime a = decode1(start), b = decode1(end);
    // The process number must be 1 to 10 digits after trimming, and both times must decode;
    // otherwise an empty string tells the caller to do nothing.
    if (!digits.match(number.trimmed()).hasMatch() || a.isnull() || b.isnull()) return {};
    const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return QStringLiteral("select date_time,message from actlog where date_time between '") + a.toqt().toString(f) +
           QStringLiteral("' and '") + b.toqt().toString(f) + QStringLiteral("' and process=") + number.trimmed();
}

QList<QStringList> procdetailrows(const tgrid &answer)
{
    QList<QStringList> out;
    for (int r = 0; r < answer.rows(); ++r) {
        QStringList parts;
        // The columns after the time are joined again with commas, because the message itself may
        // contain commas that split it; trailing empty pieces are dropped first.
        for (int c = 1; c < answer.cols(); ++c) parts << answer.cell(c, r);
        while (!parts.isEmpty() && parts.constLast().isEmpty()) parts.removeLast();
        // A row with no time and no message text is skipped.
        if (answer.cell(0, r).isEmpty() && parts.isEmpty()) continue;
        out << QStringList{answer.cell(0, r), parts.join(u',')};
    }
    return out;
}

namespace {
// "Process detail": the log lines of one process.
class Tprocsumdetail_f final : public QDialog
{
public:
    Tprocsumdetail_f(const QList<QStringList> &rows, QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("Tprocsumdetail_f"));
        setWindowTitle(QStringLiteral("Process detail"));
        auto *lay = new QVBoxLayout(this);
        table = new QTableWidget(int(rows.size()), 2, this);
        table->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Message")});
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        for (int r = 0; r < rows.size(); ++r) {
            table->setItem(r, 0, new QTableWidgetItem(fmtcell(8, rows[r].value(0))));
            table->setItem(r, 1, new QTableWidgetItem(rows[r].value(1)));
            // The clipboard text uses the time exactly as received, not the fmtcell form shown in
            // the table.
            text += rows[r].value(0) + u' ' + rows[r].value(1) + u'\n';
        }
        table->resizeColumnToContents(0);
        lay->addWidget(table, 1);
        auto *copy = new QPushButton(QStringLiteral("Copy all text to the clipboard"), this);
        connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text); });
        lay->addWidget(copy, 0, Qt::AlignLeft);
        resize(900, 420);
    }
    QTableWidget *table;
    QString text;
};

class Tprocsum_f final : public Ttablewindow
{
public:
    explicit Tprocsum_f(const ttabledef &def) : Ttablewindow(def)
    {
        sums = new QLabel(body);
        sums->setTextInteractionFlags(Qt::TextSelectableByMouse);
        bodylayout->addWidget(sums);
        QAction *details = new QAction(QStringLiteral("Show details"), this);
        // "Show details" goes before the first existing action of pop1, or at the end when the
        // menu is empty.
        pop1->insertAction(pop1->actions().value(0), details);
        connect(details, &QAction::triggered, this, [this] { showdetails(); });
        connect(myhg->localgrid, &QAbstractItemView::doubleClicked, this, [this] { showdetails(); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        Ttablewindow::fetchrows(grid, rowserv);
        // The totals are cleared so that procsumrows creates the six kinds afresh and each fetch
        // is totalled on its own.
        classes.clear();
        procsumrows(grid, classes);
    }
    void aftershown(int) override { sums->setText(procsumlines(classes).join(u'\n')); }

private:
    void showdetails()
    {
        // Grid columns 1 to 3 of the current row hold the process number, start and end.
        const QString cmd = procdetailrequest(myhg->cell(1), myhg->cell(2), myhg->cell(3));
        if (cmd.isEmpty()) return;
        tgrid answer;
        int rc = 0;
        // gettingdata is held around the call, so any buildcontent that checks it returns early in
        // the meantime.
        gettingdata = true;
        testcmd(QStringLiteral("C"), cmd, QString(), QString(), QString(), myhg->getmytserv(), answer,
                myhg->getmytcol(), rc, this);
        gettingdata = false;
        Tprocsumdetail_f d(procdetailrows(answer), this);
        d.exec();
    }
    QLabel *sums = nullptr;
    std::vector<tprocclass> classes;
};
}  // namespace

// Registers form id 85 and builds the window from the given table definition.
extern const tspecialwindow spc_procsum{85, [](const ttabledef *def) -> Tjtform * { return new Tprocsum_f(*def); }};
