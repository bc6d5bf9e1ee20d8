/*
 * Builds the "Management classes" window and the storage picture under its grid. On first use
 * fetchrows fills the domain and policy set boxes. It then reads pools and device classes for the
 * picture, and the classes with their backup and archive copy groups for the chosen domain and
 * set. joinclasses merges these into one row per class, and the server name is put in front.
 * Selecting a row redraws Tstgpicture from that row's destinations through storagechain. getcmd
 * turns a column into an edit template with copygroupedit and refuses while busy is set during a
 * fetch. spc_manclas registers the window under number 52.
 */
#include "manclas.h"
#include "catalogue/special/servgroup.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/servers.h"
#include "windows/gridmodel.h"
#include "windows/headgrid.h"
#include "windows/topbar.h"
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPolygonF>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <map>

// Indexes backup and archive rows by trimmed class name, so when a name repeats, the last row
// wins. Every output row has 11 cells: 2 from classes, 6 from backup, 3 from archive. A class with
// no copy group gets empty cells; e.g. (STD, Yes) with a backup row and no archive row ends in
// three empty strings.
tgrid joinclasses(const tgrid &classes, const tgrid &backup, const tgrid &archive)
{
    std::map<QString, int> bu, ar;
    for (int r = 0; r < backup.rows(); ++r) bu[backup.cell(0, r).trimmed()] = r;
    for (int r = 0; r < archive.rows(); ++r) ar[archive.cell(0, r).trimmed()] = r;
    tgrid out;
    for (int r = 0; r < classes.rows(); ++r) {
        const QString cls = classes.cell(0, r).trimmed();
        QStringList row{cls, classes.cell(1, r).trimmed()};
        const auto b = bu.find(cls);
        for (int c = 1; c <= 6; ++c) row << (b == bu.end() ? QString() : backup.cell(c, b->second).trimmed());
        const auto a = ar.find(cls);
        for (int c = 1; c <= 3; ++c) row << (a == ar.end() ? QString() : archive.cell(c, a->second).trimmed());
        out.appendrow(row);
    }
    return out;
}

std::optional<QString> domainsetwhere(const QString &domain, const QString &set, QString *why)
{
    // The set is quoted only if the domain was, so why holds the first failure and nullopt is
    // returned for either.
    const auto d = sqlstring(domain, why);
    const auto s = d ? sqlstring(set, why) : std::nullopt;
    if (!s) return std::nullopt;
    return QStringLiteral(" where domain_name=") + *d + QStringLiteral(" and set_name=") + *s;
}

std::optional<QString> copygroupedit(const QString &domain, const QString &set, int col, QString *why)
{
    // Keys are grid columns counted without the server column. Columns 0, 1 (class, default), 7
    // and 10 (serializations) are absent and therefore refused. E.g. col 4 gives "upd co D S #0&
    // rete=$$$".
    static const std::pair<int, const char *> options[] = {{2, "dest=$$$"}, {3, "vere=$$$"},   {4, "rete=$$$"},
                                                           {5, "verd=$$$"}, {6, "reto=$$$"},   {8, "t=a dest=$$$"},
                                                           {9, "t=a retv=$$$"}};
    // Checked before the column, so the active set refuses every column with the same reason.
    if (set.compare(QLatin1StringView("ACTIVE"), Qt::CaseInsensitive) == 0) {
        if (why) *why = QStringLiteral("You cannot edit the active policy set");
        return std::nullopt;
    }
    const char *option = nullptr;
    for (const auto &[c, o] : options)
        if (c == col) option = o;
    if (!option) {
        if (why) *why = QStringLiteral("This column cannot be edited");
        return std::nullopt;
    }
    // the names become template text: no placeholder may hide in them
    for (const QString &n : {domain, set})
        if (n.contains(u'#') || n.contains(u'$')) {
            if (why) *why = QStringLiteral("%1 cannot be written into the command").arg(n);
            return std::nullopt;
        }
    // The domain and set become operands of the command head. The "#0&" and option text are then
    // appended unquoted.
    const auto head = operandcommand(QStringLiteral("upd co"), {domain, set}, why);
    if (!head) return std::nullopt;
    return *head + QStringLiteral(" #0& ") + QString::fromLatin1(option);
}

QString stgpoolselect(int vers)
{
    // stg_type is requested only from version 713 on; storagechain reads it as column 3.
    return vers >= 713 ? QStringLiteral("select devclass,nextstgpool,stgpool_name,stg_type from stgpools")
                       : QStringLiteral("select devclass,nextstgpool,stgpool_name from stgpools");
}

QString devclassselect(bool os390)
{
    // On OS/390 unit is selected twice so both forms keep four columns with devclass_name in
    // column 3, which storagechain searches.
    return os390 ? QStringLiteral("select servername,unit,unit,devclass_name from devclasses")
                 : QStringLiteral("select servername,directory,library_name,devclass_name from devclasses");
}

tstgchain storagechain(const QString &head, const QString &destination, const tgrid &pools, const tgrid &devclasses,
                       bool os390)
{
    // Finds the first row whose trimmed cell matches the name ignoring case, or -1.
    const auto findrow = [](const tgrid &g, int col, const QString &name) {
        for (int r = 0; r < g.rows(); ++r)
            if (g.cell(col, r).trimmed().compare(name, Qt::CaseInsensitive) == 0) return r;
        return -1;
    };
    tstgchain out{{head, QString()}, {}};
    QStringList seen;
    QString name = destination.trimmed();
    // The walk stops on an empty next pool, after stgchainmax steps, or on a name already seen.
    // E.g. BACKUPPOOL → TAPEPOOL → BACKUPPOOL gives two steps and then stops.
    while (!name.isEmpty() && int(out.steps.size()) < stgchainmax && !seen.contains(name, Qt::CaseInsensitive)) {
        seen << name;
        const int r = findrow(pools, 2, name);
        if (r < 0) {
            // A pool the server does not list gets an empty kind, which drawbox draws dashed, and
            // the chain ends there.
            out.steps.push_back({{QString(), name}, {}});
            break;
        }
        const QString dc = pools.cell(0, r).trimmed();
        const QString type = pools.cell(3, r).trimmed().toUpper();
        tstgstep step{{QString(), name}, {}};
        // stg_type decides first; only other pools fall back to the DISK device class, and
        // everything else counts as a tape pool.
        if (type == QLatin1StringView("DIRECTORY"))
            step.pool.kind = QStringLiteral("Dir. Cont.");
        else if (type == QLatin1StringView("CLOUD"))
            step.pool.kind = QStringLiteral("Cloud");
        else if (dc.compare(QLatin1StringView("DISK"), Qt::CaseInsensitive) == 0)
            step.pool.kind = QStringLiteral("Disk pool");
        else {
            step.pool.kind = QStringLiteral("Tape pool");
            if (!dc.isEmpty()) {
                step.below.push_back({QStringLiteral("Device class"), dc});
                const int d = findrow(devclasses, 3, dc);
                if (d >= 0) {
                    // At most one target follows the device class: the server first, then the
                    // directory (never on OS/390), then the library. below therefore holds at most
                    // two boxes.
                    const QString server = devclasses.cell(0, d).trimmed();
                    const QString dir = devclasses.cell(1, d).trimmed();
                    const QString lib = devclasses.cell(2, d).trimmed();
                    // on OS/390 both middle columns are the unit, no directory
                    if (!server.isEmpty())
                        step.below.push_back({QStringLiteral("ISP server"), server});
                    else if (!dir.isEmpty() && !os390)
                        step.below.push_back({QStringLiteral("Directory"), dir});
                    else if (!lib.isEmpty())
                        step.below.push_back({QStringLiteral("Library"), lib});
                }
            }
        }
        out.steps.push_back(step);
        // Column 1 is nextstgpool, the next name to follow.
        name = pools.cell(1, r).trimmed();
    }
    return out;
}

QString chaintext(const tstgchain &c)
{
    // A box reads as its kind alone, its name alone, or "kind name"; an unlisted pool "X" reads
    // just "X".
    const auto box = [](const tstgbox &b) { return b.kind.isEmpty() ? b.name : (b.name.isEmpty() ? b.kind : b.kind + u' ' + b.name); };
    QString out = box(c.head);
    for (const tstgstep &s : c.steps) {
        out += QStringLiteral(" > ") + box(s.pool);
        QStringList below;
        for (const tstgbox &b : s.below) below << box(b);
        if (!below.isEmpty()) out += QStringLiteral(" (") + below.join(QStringLiteral(", ")) + u')';
    }
    return out;
}

namespace {
// Indexed by header column minus one, since column 0 is the server. The 11 entries follow
// joinclasses' columns.
const char *const headhints[] = {
    "Name of the management class",
    "Default management class ?",
    "Backup : Receiving storage pool",
    "Backup : Number of versions to keep while a file exists",
    "Backup : How many days to keep extra versions while a file exists",
    "Backup : Number of versions to keep if a file is deleted",
    "Backup : How many days to keep the last version of a deleted file",
    "Backup : How files changing during backup are handled",
    "Archive : Receiving storage pool",
    "Archive : Number of days to keep the archived file",
    "Archive : How files changing during archive are handled",
};

// Draws the chains of one class side by side, each with its pools left to
// right and a sequential pool's device class and its target below it.
class Tstgpicture final : public QWidget
{
public:
    Tstgpicture()
    {
        setObjectName(QStringLiteral("storagepicture"));
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
    }
    // The minimum size follows the contents, so the scroll area scrolls instead of squeezing the
    // boxes.
    void setchains(std::vector<tstgchain> c)
    {
        chains = std::move(c);
        QStringList text;
        for (const tstgchain &ch : chains) text << chaintext(ch);
        setAccessibleDescription(text.join(u'\n'));
        setMinimumSize(sizeHint());
        updateGeometry();
        update();
    }
    // Chains sit side by side bandgap apart, and the height is that of the tallest band. With
    // chains 300 and 200 wide the result is 300+48+200+16 = 564. An empty picture keeps one box
    // height.
    QSize sizeHint() const override
    {
        int w = 0, h = boxh();
        for (const tstgchain &c : chains) {
            w += (w > 0 ? bandgap : 0) + chainwidth(c);
            h = std::max(h, bandheight(c));
        }
        return {w + 2 * margin, h + 2 * margin};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int y = margin;
        int x = margin;
        // Uses the same widths as sizeHint, so the drawing fits the size it asked for.
        for (size_t i = 0; i < chains.size(); ++i) {
            const tstgchain &c = chains[i];
            // the head tinted as its columns in the grid
            const QColor tint = palette().color(i == 0 ? QPalette::AlternateBase : QPalette::Midlight);
            QRect r(x, y, boxwidth(c.head), boxh());
            drawbox(p, r, c.head, tint, false);
            for (const tstgstep &s : c.steps) {
                // A step is as wide as its widest box, so the boxes stacked below line up under
                // the pool.
                const QRect next(r.right() + gap, y, boxwidth(s), boxh());
                arrow(p, QPoint(r.right(), y + boxh() / 2), QPoint(next.left(), y + boxh() / 2));
                drawbox(p, next, s.pool, palette().color(QPalette::Base), s.pool.kind.isEmpty());
                QRect up = next;
                for (const tstgbox &b : s.below) {
                    // Each box below hangs vgap under the previous one, with an arrow from its
                    // centre bottom.
                    const QRect down(next.left(), up.bottom() + vgap, next.width(), boxh());
                    arrow(p, QPoint(up.center().x(), up.bottom()), QPoint(down.center().x(), down.top()));
                    drawbox(p, down, b, palette().color(QPalette::Window), false);
                    up = down;
                }
                r = next;
            }
            x += chainwidth(c) + bandgap;
        }
    }

private:
    static constexpr int margin = 8, gap = 30, vgap = 16, pad = 5, widest = 240, bandgap = 48;
    std::vector<tstgchain> chains;

    // Room for two text lines, kind and name, plus padding.
    int boxh() const { return 2 * fontMetrics().height() + 2 * pad; }
    QFont boldfont() const
    {
        QFont f = font();
        f.setBold(true);
        return f;
    }
    int boxwidth(const tstgbox &b) const
    {
        const int kind = fontMetrics().horizontalAdvance(b.kind);
        // a name under a kind is drawn bold
        const int name = b.kind.isEmpty() ? fontMetrics().horizontalAdvance(b.name) : QFontMetrics(boldfont()).horizontalAdvance(b.name);
        // Text width is capped at widest and the box is at least 90. E.g. kind 60 and name 120
        // give max(90, min(240, 124) + 10) = 134; longer text is elided by drawbox.
        return std::max(90, std::min(widest, std::max(kind, name) + 4) + 2 * pad);
    }
    int boxwidth(const tstgstep &s) const
    {
        int w = boxwidth(s.pool);
        for (const tstgbox &b : s.below) w = std::max(w, boxwidth(b));
        return w;
    }
    int chainwidth(const tstgchain &c) const
    {
        int w = boxwidth(c.head);
        for (const tstgstep &s : c.steps) w += gap + boxwidth(s);
        return w;
    }
    int bandheight(const tstgchain &c) const
    {
        size_t below = 0;
        for (const tstgstep &s : c.steps) below = std::max(below, s.below.size());
        // The head row plus as many stacked rows as the step with the most boxes below.
        return boxh() + int(below) * (boxh() + vgap);
    }
    void drawbox(QPainter &p, const QRect &r, const tstgbox &b, const QColor &fill, bool dashed) const
    {
        p.setPen(QPen(palette().color(QPalette::Text), 1, dashed ? Qt::DashLine : Qt::SolidLine));
        p.setBrush(fill);
        // The half-pixel inset puts the 1-pixel outline on pixel centres inside r.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const QRect in = r.adjusted(pad, pad, -pad, -pad);
        const QFontMetrics fm = fontMetrics();
        // With only one of kind or name, a single centred line; otherwise the kind on top and the
        // bold name under it, each elided to the inner width.
        if (b.name.isEmpty() || b.kind.isEmpty()) {
            p.drawText(in, Qt::AlignCenter, fm.elidedText(b.kind.isEmpty() ? b.name : b.kind, Qt::ElideMiddle, in.width()));
            return;
        }
        const QFont bold = boldfont();
        p.drawText(QRect(in.left(), in.top(), in.width(), fm.height()), Qt::AlignCenter,
                   fm.elidedText(b.kind, Qt::ElideRight, in.width()));
        p.setFont(bold);
        p.drawText(QRect(in.left(), in.top() + fm.height(), in.width(), fm.height()), Qt::AlignCenter,
                   QFontMetrics(bold).elidedText(b.name, Qt::ElideMiddle, in.width()));
        // The widget font is restored so later boxes do not inherit bold.
        p.setFont(font());
    }
    void arrow(QPainter &p, QPoint from, QPoint to) const
    {
        p.setPen(QPen(palette().color(QPalette::Text), 1.5));
        p.setBrush(palette().color(QPalette::Text));
        const QLineF line(from, to);
        p.drawLine(line);
        // The head is two 8-pixel lines turned 25 degrees either side of the reversed line, and
        // filled as a triangle at the tip.
        QLineF back(to, from);
        back.setLength(8);
        QLineF side1 = back, side2 = back;
        side1.setAngle(back.angle() + 25);
        side2.setAngle(back.angle() - 25);
        p.drawPolygon(QPolygonF{QPointF(to), side1.p2(), side2.p2()});
    }
};

class Tmanclas_f final : public Ttablewindow
{
public:
    explicit Tmanclas_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *bar = filterbar();
        domains = new QComboBox;
        domains->setObjectName(QStringLiteral("domain"));
        sets = new QComboBox;
        sets->setObjectName(QStringLiteral("set"));
        auto *activate = new QPushButton(QStringLiteral("<<  Activate policy set"));
        bar->insertWidget(0, new QLabel(QStringLiteral("Domain")));
        bar->insertWidget(1, domains);
        bar->insertWidget(2, new QLabel(QStringLiteral("Policy set")));
        bar->insertWidget(3, sets);
        bar->insertWidget(4, activate);
        // Changing domain refills the set list before rebuilding, so the fetch uses a set from
        // that domain.
        connect(domains, &QComboBox::activated, this, [this] {
            fillsets();
            buildcontent();
        });
        connect(sets, &QComboBox::activated, this, [this] { buildcontent(); });
        connect(activate, &QPushButton::clicked, this, [this] {
            // The active set is refused here before any command is built.
            if (set().compare(QLatin1StringView("ACTIVE"), Qt::CaseInsensitive) == 0) {
                prompter().msgbox(QStringLiteral("You cannot activate the active policy set"), QStringLiteral("Info"));
                return;
            }
            QString why;
            const auto cmd = operandcommand(QStringLiteral("act pol"), {domain(), set()}, &why);
            if (!cmd) return prompter().msgbox(why, QStringLiteral("Error"));
            if (myperformcmd(*cmd, QString())) topbar->display(QStringLiteral("Policy set activated"));
        });
        // The event filter sits on the header viewport, where tooltip events arrive.
        myhg->header->viewport()->installEventFilter(this);
        myhg->header->setMouseTracking(true);
        classactions();
        picture = new Tstgpicture;
        pictureframe = new QScrollArea;
        pictureframe->setWidget(picture);
        pictureframe->setWidgetResizable(true);
        bodylayout->addWidget(pictureframe);
        // Any change of selection in the grid redraws the picture for the new row.
        connect(myhg->localgrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { drawpicture(); });
        drawpicture();
    }

    QString getcmd(int col, int) override
    {
        // busy is set for the whole of fetchrows, so no edit starts while the rows are being
        // rebuilt. The empty string means no edit.
        if (busy) {
            prompter().msgbox(QStringLiteral("You must wait for the display to be updated"), QStringLiteral("Info"));
            return {};
        }
        QString why;
        const auto t = copygroupedit(domain(), set(), col, &why);
        if (!t) prompter().msgbox(why, QStringLiteral("Info"));
        return t.value_or(QString());
    }

    QColor gethgcolor(int col, int, QColor def) override
    {
        // col counts the server column
        if (col >= 3 && col <= 8) return palette().color(QPalette::AlternateBase);
        if (col >= 9 && col <= 11) return palette().color(QPalette::Midlight);
        return def;
    }

    QComboBox *domains = nullptr, *sets = nullptr;
    Tstgpicture *picture = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == myhg->header->viewport() && e->type() == QEvent::ToolTip) {
            auto *h = static_cast<QHelpEvent *>(e);
            // Minus one skips the server column. Returning true also swallows tooltips on the
            // server column and past the last hint.
            const int col = myhg->header->logicalIndexAt(h->pos()) - 1;
            if (col >= 0 && col < int(std::size(headhints)))
                QToolTip::showText(h->globalPos(), QString::fromUtf8(headhints[col]), myhg->header);
            return true;
        }
        return Ttablewindow::eventFilter(o, e);
    }

    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        busy = true;
        // First fill only; STANDARD is preferred when the server lists it, otherwise the first
        // domain is used.
        if (domains->count() == 0) {
            tgrid d;
            mydocmd(QStringLiteral("S"), QStringLiteral("select domain_name from domains order by domain_name"), {}, {},
                    {}, d);
            for (int r = 0; r < d.rows(); ++r) domains->addItem(d.cell(0, r).trimmed());
            const int std = domains->findText(QStringLiteral("STANDARD"));
            if (std >= 0) domains->setCurrentIndex(std);
            fillsets();
        }
        const auto where = domainsetwhere(domain(), set());
        // With no domain listed, or names that cannot be quoted, no rows are added and busy is
        // cleared.
        if (!where || domain().isEmpty()) {
            busy = false;
            return;
        }
        // the picture's pools and device classes, once per build
        const tservrec *rec = serverrecord(mytcol(), mytservnum());
        // Without a server record, os390 is false.
        os390 = rec && rec->os390;
        // Cleared before each read so the picture uses this build's pools and device classes only.
        pools = tgrid();
        devclasses = tgrid();
        mydocmd(QStringLiteral("S"), stgpoolselect(servvers()), {}, {}, {}, pools);
        mydocmd(QStringLiteral("S"), devclassselect(os390), {}, {}, {}, devclasses);
        tgrid c, b, a;
        // The window's own select for the classes, followed by the domain and set condition.
        mydocmd(QStringLiteral("S"), QString::fromUtf8(def().text) + *where, {}, {}, {}, c);
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select class_name,destination,verexists,retextra,verdeleted,retonly,serialization from "
                               "bu_copygroups") + *where,
                {}, {}, {}, b);
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select class_name,destination,retver,serialization from ar_copygroups") + *where, {}, {},
                {}, a);
        const tgrid rows = joinclasses(c, b, a);
        const tservref me{mytcol(), mytservnum()};
        for (int r = 0; r < rows.rows(); ++r) {
            // The server name comes first, which is why the column numbers elsewhere are one
            // higher than joinclasses'.
            grid.appendrow(QStringList{mytserv()} + rows.row(r));
            rowserv.push_back(me);
        }
        busy = false;
    }

    // Redrawn once the grid is shown, since the focused row may have changed.
    void aftershown(int) override { drawpicture(); }

private:
    bool busy = false;
    bool os390 = false;
    tgrid pools, devclasses;
    QScrollArea *pictureframe = nullptr;

    // The chains of the focused class (columns after the server: class,
    // default, backup destination ... archive destination).
    void drawpicture()
    {
        // Guards calls made before the picture exists.
        if (!picture) return;
        std::vector<tstgchain> chains;
        // cell(1) is the focused row's class, cell(3) its backup destination and cell(9) its
        // archive destination. With no visible row, the picture is emptied.
        if (myhg->model()->visiblerows() > 0 && !myhg->cell(1).isEmpty()) {
            chains.push_back(storagechain(QStringLiteral("Backup"), myhg->cell(3), pools, devclasses, os390));
            chains.push_back(storagechain(QStringLiteral("Archive"), myhg->cell(9), pools, devclasses, os390));
        }
        picture->setchains(std::move(chains));
        const int bar = pictureframe->horizontalScrollBar()->sizeHint().height();
        // Fixed to the picture's height plus frame and horizontal scroll bar, so only horizontal
        // scrolling is ever needed.
        pictureframe->setFixedHeight(picture->sizeHint().height() + 2 * pictureframe->frameWidth() + bar);
    }
    QString domain() const { return domains->currentText(); }
    QString set() const { return sets->currentText(); }

    void fillsets()
    {
        // The previous set is kept when the new domain has one of that name, e.g. ACTIVE;
        // otherwise the first set is chosen. If the domain cannot be quoted, the list stays empty.
        const QString was = set();
        sets->clear();
        const auto d = sqlstring(domain());
        if (!d) return;
        tgrid s;
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select set_name from policysets where domain_name=") + *d +
                    QStringLiteral(" order by set_name"),
                {}, {}, {}, s);
        for (int r = 0; r < s.rows(); ++r) sets->addItem(s.cell(0, r).trimmed());
        const int at = sets->findText(was);
        sets->setCurrentIndex(at >= 0 ? at : 0);
    }

    // The class actions: each names the focused row's class.
    void classactions()
    {
        struct taction
        {
            const char *caption, *confirm, *verb, *tail, *success;
        };
        // The command is verb, domain, set, class, then tail; " t=a" makes the same "del cop"
        // delete the archive copy group. An empty confirm text skips the question.
        static const taction list[] = {
            {"Delete management class", "Are you sure you want to delete the management class %1 ?", "del mg", "",
             "Management class has been deleted"},
            {"Delete backup copygroup", "Are you sure you want to delete the backup copygroup for %1 ?", "del cop", "",
             "Copygroup has been deleted"},
            {"Delete archive copygroup", "Are you sure you want to delete the archive copygroup for %1 ?", "del cop",
             " t=a", "Copygroup has been deleted"},
            {"Assign as default Class", "", "as defmg", "", "Management class has been set as default"},
        };
        QMenu *pop = makepop1();
        // Actions are inserted before the menu's first existing action, and a separator follows
        // them, so they come first.
        QAction *first = pop->actions().isEmpty() ? nullptr : pop->actions().first();
        for (const taction &a : list) {
            auto *act = new QAction(QString::fromUtf8(a.caption), pop);
            pop->insertAction(first, act);
            // a is captured by value, and the focused class is read at trigger time. A successful
            // command rebuilds the grid.
            connect(act, &QAction::triggered, this, [this, a] {
                const QString cls = myhg->cell(1);
                if (cls.isEmpty()) return;
                if (*a.confirm && !prompter().question(QString::fromUtf8(a.confirm).arg(cls), QStringLiteral("Attention")))
                    return;
                QString why;
                const auto cmd = operandcommand(QString::fromUtf8(a.verb), {domain(), set(), cls}, &why);
                if (!cmd) return prompter().msgbox(why, QStringLiteral("Error"));
                if (myperformcmd(*cmd + QString::fromUtf8(a.tail), QString::fromUtf8(a.success))) buildcontent();
            });
        }
        auto *copy = new QAction(QStringLiteral("Copy management class"), pop);
        pop->insertAction(first, copy);
        connect(copy, &QAction::triggered, this, [this] {
            const QString cls = myhg->cell(1);
            if (cls.isEmpty()) return;
            // Cancelling the prompt does nothing. The new name is quoted like the other operands.
            const auto n = prompter().asktext(QStringLiteral("Enter the name of the new management class copy"), QString());
            if (!n) return;
            QString why;
            const auto cmd = operandcommand(QStringLiteral("copy mg"), {domain(), set(), cls, *n}, &why);
            if (!cmd) return prompter().msgbox(why, QStringLiteral("Error"));
            if (myperformcmd(*cmd, QString())) buildcontent();
        });
        pop->insertSeparator(first);
    }
};
}  // namespace

extern const tspecialwindow spc_manclas{52, [](const ttabledef *def) -> Tjtform * { return new Tmanclas_f(*def); }};
