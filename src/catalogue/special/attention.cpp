#include "attention.h"
#include "catalogue/tablewindow.h"
#include "core/colarr.h"
#include "core/globmod.h"
#include "core/request.h"
#include "core/servers.h"
#include "windows/gridmodel.h"
#include "windows/headgrid.h"
#include "windows/topbar.h"

int checknumber(const QString &field)
{
    if (field.size() < 2) return 0;
    bool ok = false;
    const int n = field.mid(1, field.size() - 2).trimmed().toInt(&ok);
    return ok ? n % 100 : 0;
}

tcheckaction checkaction(int number)
{
    switch (number) {
    case 0: return {"Go to DB handling", 51};
    case 1: return {"Go to log handling", 51};
    case 2: return {"Show requests", 21};
    case 4: return {"Go to sessions", 9};
    case 5: return {"Go to drives", 93};
    case 6: return {"Go to paths", 72};
    case 7: return {"Show I/O errors", 175};
    default: return {};
    }
}

void attentionrows(const tgrid &reply, int colslot, tgrid &rows, std::vector<tservref> &rowserv)
{
    for (int r = 0; r < reply.rows(); ++r) {
        const int n = checknumber(reply.cell(4, r));
        const QString server = reply.cell(2, r);
        QStringList row(attcol::count);
        row[attcol::server] = server;
        row[attcol::last] = reply.cell(0, r);
        row[attcol::next] = reply.cell(1, r);
        row[attcol::action] = QString::fromUtf8(checkaction(n).text);
        row[attcol::message] = reply.cell(3, r);
        row[attcol::acknowledge] = QStringLiteral("Acknowledge");
        row[attcol::ackby] = reply.cell(5, r);
        row[attcol::acktime] = reply.cell(6, r);
        row[attcol::key] = reply.cell(7, r);
        row[attcol::check] = QString::number(n);
        rows.appendrow(row);
        rowserv.push_back({colslot, serverindexbyname(colslot, server)});
    }
}

std::vector<std::pair<int, QString>> attentioncollectors()
{
    std::vector<std::pair<int, QString>> out;
    for (int col = 0; col < userslots; ++col) {
        const tcolrec &c = glob().colarr[size_t(col)];
        if (!c.inuse || !c.online) continue;
        // the current collector's server, else its first one
        QString server = col == glob().curcol ? glob().server() : QString();
        if (server.isEmpty()) server = serversinuse(col).value(0).first;
        if (!server.isEmpty()) out.emplace_back(col, server);
    }
    return out;
}

namespace {
class Tattention_f final : public Ttablewindow
{
public:
    using Ttablewindow::Ttablewindow;

    void localformshow() override
    {
        // the window covers every server
        topbar->disableserverbut();
        topbar->starttimer();
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        for (const auto &[col, server] : attentioncollectors()) {
            tgrid reply;
            int rc = 0;
            testcmd(QStringLiteral("Q"), QStringLiteral("F"), QString(), QString(), QString(), server, reply, col, rc,
                    this);
            if (rc == 0) attentionrows(reply, col, grid, rowserv);
        }
    }

    void hgactionclick(int col, int row) override
    {
        if (!myhg || row < 0) return;
        tgridmodel *m = myhg->model();
        if (col == attcol::action) {
            const tcheckaction a = checkaction(m->rawtext(attcol::check, row).toInt());
            if (a.tag == 0 || !windowhooks().startwindow) return;
            windowhooks().startwindow(a.tag, m->rawtext(attcol::server, row), m->rowobj(row), QString());
        } else if (col == attcol::acknowledge) {
            const QString key = m->rawtext(attcol::key, row);
            const QString server = m->rawtext(attcol::server, row);
            const int colslot = m->rowobj(row);
            if (key.isEmpty()) return;
            tgrid none;
            int rc = 0;
            testcmd(QStringLiteral("P"), QStringLiteral("K"), key, QString(), QString(), server, none, colslot, rc,
                    this);
            if (rc != 0) return;
            topbar->display(acknowledgedtext);
            buildcontent();
        }
    }
};
}  // namespace

extern const tspecialwindow spc_attention{176, [](const ttabledef *def) -> Tjtform * { return new Tattention_f(*def); }};
