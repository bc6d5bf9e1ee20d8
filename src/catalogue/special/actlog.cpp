#include "actlog.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

std::optional<QString> actlogcommand(const tactlogask &a, QString *why)
{
    QString cmd = QStringLiteral("q act");
    cmd += QStringLiteral(" begind=") + a.begind.toString(QStringLiteral("MM/dd/yyyy"));
    cmd += QStringLiteral(" endd=") + a.endd.toString(QStringLiteral("MM/dd/yyyy"));
    cmd += QStringLiteral(" begint=") + a.begint.toString(QStringLiteral("hh:mm:ss"));
    cmd += QStringLiteral(" endt=") + a.endt.toString(QStringLiteral("hh:mm:ss"));
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,10}$"));
    const QString msgno = a.msgno.trimmed();
    if (!msgno.isEmpty()) {
        if (!number.match(msgno).hasMatch()) {
            if (why) *why = QStringLiteral("The message number must be a number: ") + msgno;
            return std::nullopt;
        }
        cmd += QStringLiteral(" msgno=") + msgno;
    }
    if (!a.search.isEmpty()) {
        QString reason;
        const auto s = escapedquoted(a.search, &reason);
        if (!s) {
            if (why) *why = QStringLiteral("The search string cannot be used: ") + reason;
            return std::nullopt;
        }
        cmd += QStringLiteral(" search=") + *s;
    }
    static const char *const origins[] = {"All", "Server", "Client"};
    const int origin = std::clamp(a.origin, 0, 2);
    cmd += QStringLiteral(" or=") + QLatin1String(origins[origin]);
    if (origin != 2) return cmd;
    const std::pair<const char *, const QString *> fields[] = {
        {"node", &a.node}, {"owner", &a.owner}, {"sched", &a.sched}, {"domain", &a.domain}, {"ses", &a.ses}};
    for (const auto &[keyword, value] : fields) {
        const QString v = value->trimmed();
        if (v.isEmpty()) continue;
        QString reason;
        // a name is one operand whatever it holds; the session is a number
        if (value == &a.ses && !number.match(v).hasMatch()) {
            if (why) *why = QStringLiteral("The session number must be a number: ") + v;
            return std::nullopt;
        }
        const auto op = cmdoperand(v, tquote::asneeded, u'\'', &reason);
        if (!op) {
            if (why) *why = QStringLiteral("The value of %1 cannot be used: %2").arg(QLatin1String(keyword), reason);
            return std::nullopt;
        }
        cmd += u' ' + QLatin1String(keyword) + u'=' + *op;
    }
    return cmd;
}

QStringList actlograwlines(const tgrid &answer)
{
    QStringList out;
    for (int r = 0; r < answer.rows(); ++r) {
        QStringList parts;
        for (int c = 1; c < answer.cols(); ++c) parts << answer.cell(c, r);
        while (!parts.isEmpty() && parts.constLast().isEmpty()) parts.removeLast();
        const QString date = answer.cell(0, r);
        if (date.isEmpty() && parts.isEmpty()) continue;
        out << date + u' ' + parts.join(u',');
    }
    return out;
}

QChar actlogseverity(const QString &line)
{
    static const QRegularExpression msgno(QStringLiteral("\\b[A-Z]{3}[0-9]{4}([A-Z])\\b"));
    const auto m = msgno.match(line);
    return m.hasMatch() ? m.captured(1).at(0) : QChar();
}

namespace {
// "SESSION: 12" is there, and not as the start of "SESSION: 123"
bool carriesnumber(const QString &upper, const QString &mark, const QString &number)
{
    const QString want = mark + number;
    for (qsizetype at = upper.indexOf(want); at >= 0; at = upper.indexOf(want, at + 1)) {
        const qsizetype after = at + want.size();
        if (after >= upper.size() || !upper.at(after).isDigit()) return true;
    }
    return false;
}
}  // namespace

QStringList filteractlog(const QStringList &raw, const tactlogfilter &f)
{
    QStringList out;
    const QString value = f.value.trimmed();
    for (const QString &line : raw) {
        bool keep = false;
        switch (f.kind) {
        case tactlogfilter::types: {
            const QChar sev = actlogseverity(line);
            keep = !sev.isNull() && f.letters.contains(sev);
            break;
        }
        case tactlogfilter::session:
            keep = !value.isEmpty() && carriesnumber(line.toUpper(), QStringLiteral("SESSION: "), value.toUpper());
            break;
        case tactlogfilter::process:
            keep = !value.isEmpty() && carriesnumber(line.toUpper(), QStringLiteral("PROCESS: "), value.toUpper());
            break;
        case tactlogfilter::text: keep = line.contains(f.value, Qt::CaseInsensitive); break;
        }
        if (keep) out << line;
    }
    return out;
}

QString actlogtypeletters(bool normal, bool severe, bool error, bool warning)
{
    QString s;
    if (normal) s += u'I';
    if (severe) s += u'S';
    if (error) s += QStringLiteral("DE");
    if (warning) s += u'W';
    return s;
}

namespace {
// Draws a log line in a fixed font, message lines in their severity's colour.
class tlinedelegate final : public QStyledItemDelegate
{
public:
    explicit tlinedelegate(QObject *parent) : QStyledItemDelegate(parent)
    {
        font_ = QFont(QStringLiteral("Lucida Console"));
        font_.setStyleHint(QFont::Monospace);
        if (!QFontInfo(font_).fixedPitch()) font_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString line = index.data().toString();
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) p->fillRect(option.rect, option.palette.highlight());
        QColor colour = option.palette.text().color();
        bool bold = false;
        if (line.contains(QStringLiteral("AN"))) {
            switch (actlogseverity(line).unicode()) {
            case u'E':
            case u'D': colour = QColor(0xc0, 0x00, 0x00); break;
            case u'S':
                colour = QColor(0xc0, 0x00, 0x00);
                bold = true;
                break;
            case u'W': colour = QColor(0xb0, 0x60, 0x00); break;
            default: break;
            }
        }
        if (selected) colour = option.palette.highlightedText().color();
        QFont f = font_;
        f.setBold(bold);
        p->setFont(f);
        p->setPen(colour);
        p->drawText(option.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, line);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFontMetrics fm(font_);
        return {fm.horizontalAdvance(index.data().toString()) + 6, fm.height() + 2};
    }

private:
    QFont font_;
};

class Tactlog_f final : public Tjtform
{
public:
    Tactlog_f() : Tjtform(106, QStringLiteral("Activity log"), QStringLiteral("Tactlog_f"), false)
    {
        auto *top = new QHBoxLayout;
        bodylayout->addLayout(top);

        auto *step1 = new QGroupBox(QStringLiteral("1. Get the raw data from the activity log"), body);
        auto *g1 = new QGridLayout(step1);
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime from = now.addSecs(-3600);
        begind = new QDateEdit(from.date(), step1);
        endd = new QDateEdit(now.date(), step1);
        begint = new QTimeEdit(QTime(from.time().hour(), from.time().minute()), step1);
        endt = new QTimeEdit(QTime(now.time().hour(), now.time().minute()), step1);
        for (QDateEdit *d : {begind, endd}) {
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        }
        for (QTimeEdit *t : {begint, endt}) t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        g1->addWidget(new QLabel(QStringLiteral("Begin :")), 0, 0);
        g1->addWidget(begind, 0, 1);
        g1->addWidget(begint, 0, 2);
        g1->addWidget(new QLabel(QStringLiteral("End :")), 1, 0);
        g1->addWidget(endd, 1, 1);
        g1->addWidget(endt, 1, 2);
        msgno = new QLineEdit(step1);
        search = new QLineEdit(step1);
        g1->addWidget(new QLabel(QStringLiteral("Message number :")), 2, 0);
        g1->addWidget(msgno, 2, 1, 1, 2);
        g1->addWidget(new QLabel(QStringLiteral("Search string :")), 3, 0);
        g1->addWidget(search, 3, 1, 1, 2);
        g1->addWidget(new QLabel(QStringLiteral("Message origin :")), 4, 0);
        origin = new QComboBox(step1);
        origin->addItems({QStringLiteral("All"), QStringLiteral("Server"), QStringLiteral("Client")});
        g1->addWidget(origin, 4, 1, 1, 2);
        const std::pair<QLineEdit **, const char *> client[] = {{&node, "Node :"},
                                                                {&owner, "Owner :"},
                                                                {&sched, "Schedule :"},
                                                                {&domain, "Domain :"},
                                                                {&ses, "Session :"}};
        int row = 0;
        for (const auto &[field, label] : client) {
            *field = new QLineEdit(step1);
            (*field)->setEnabled(false);
            g1->addWidget(new QLabel(QLatin1String(label)), row, 3);
            g1->addWidget(*field, row++, 4);
        }
        connect(origin, &QComboBox::currentIndexChanged, this, [this](int i) {
            for (QLineEdit *e : {node, owner, sched, domain, ses}) e->setEnabled(i == 2);
        });
        getbutton = new QPushButton(QStringLiteral("Get data"), step1);
        g1->addWidget(getbutton, 5, 4);
        connect(getbutton, &QPushButton::clicked, this, [this] { buildcontent(); });
        top->addWidget(step1, 3);

        auto *step2 = new QGroupBox(QStringLiteral("2. Filter the raw data on:"), body);
        auto *g2 = new QGridLayout(step2);
        choice = new QButtonGroup(this);
        const char *const choices[] = {"Message types", "Session number :", "Process number :", "Free text :"};
        for (int i = 0; i < 4; ++i) {
            auto *rb = new QRadioButton(QLatin1String(choices[i]), step2);
            choice->addButton(rb, i);
        }
        choice->button(0)->setChecked(true);
        g2->addWidget(choice->button(0), 0, 0);
        const char *const types[] = {"Normal messages", "Severe messages", "Error messages", "Warning messages"};
        auto *typebox = new QGridLayout;
        for (int i = 0; i < 4; ++i) {
            typechecks[i] = new QCheckBox(QLatin1String(types[i]), step2);
            typechecks[i]->setChecked(true);
            typebox->addWidget(typechecks[i], i / 2, i % 2);
        }
        g2->addLayout(typebox, 0, 1);
        sesfilter = new QLineEdit(step2);
        procfilter = new QLineEdit(step2);
        textfilter = new QLineEdit(step2);
        g2->addWidget(choice->button(1), 1, 0);
        g2->addWidget(sesfilter, 1, 1);
        g2->addWidget(choice->button(2), 2, 0);
        g2->addWidget(procfilter, 2, 1);
        g2->addWidget(choice->button(3), 3, 0);
        g2->addWidget(textfilter, 3, 1);
        filterbutton = new QPushButton(QStringLiteral("Filter now"), step2);
        g2->addWidget(filterbutton, 4, 1, Qt::AlignRight);
        connect(filterbutton, &QPushButton::clicked, this, [this] { filternow(); });
        top->addWidget(step2, 2);

        model = new QStringListModel(this);
        list = new QListView(body);
        list->setObjectName(QStringLiteral("actloglist"));
        list->setModel(model);
        list->setItemDelegate(new tlinedelegate(list));
        list->setUniformItemSizes(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        bodylayout->addWidget(list, 1);

        auto *buttons = new QHBoxLayout;
        findbutton = new QPushButton(QStringLiteral("Find text (latest) ..."), body);
        nextbutton = new QPushButton(QStringLiteral("Find next earlier"), body);
        copybutton = new QPushButton(QStringLiteral("Copy selected messages to clipboard"), body);
        connect(findbutton, &QPushButton::clicked, this, [this] {
            const auto t = prompter().asktext(QStringLiteral("Search for ?"), findtext);
            if (!t || t->isEmpty()) return;
            findtext = *t;
            findfrom(model->rowCount() - 1);
        });
        connect(nextbutton, &QPushButton::clicked, this, [this] {
            if (findtext.isEmpty()) return;
            findfrom(list->currentIndex().isValid() ? list->currentIndex().row() - 1 : model->rowCount() - 1);
        });
        connect(copybutton, &QPushButton::clicked, this, [this] { copyselected(); });
        buttons->addWidget(findbutton);
        buttons->addWidget(nextbutton);
        buttons->addWidget(copybutton);
        buttons->addStretch(1);
        bodylayout->addLayout(buttons);
        resize(980, 600);
    }

    // Fetches the raw lines for the step 1 values, then filters them.
    void buildcontent() override
    {
        if (gettingdata || doingmulti) return;
        const tactlogask a{begind->date(),         endd->date(), begint->time(), endt->time(),  msgno->text(),
                           search->text(),         origin->currentIndex(),       node->text(),  owner->text(),
                           sched->text(),          domain->text(),               ses->text()};
        QString why;
        const auto cmd = actlogcommand(a, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        startbuild();
        tgrid answer;
        mydocmd(QStringLiteral("C"), *cmd, QString(), QString(), QString(), answer);
        raw = actlograwlines(answer);
        endbuild();
        filternow();
    }

    // Rebuilds the list from the raw lines with the step 2 choice.
    void filternow()
    {
        tactlogfilter f;
        f.kind = tactlogfilter::tkind(std::max(0, choice->checkedId()));
        f.letters = actlogtypeletters(typechecks[0]->isChecked(), typechecks[1]->isChecked(),
                                      typechecks[2]->isChecked(), typechecks[3]->isChecked());
        f.value = f.kind == tactlogfilter::session   ? sesfilter->text()
                  : f.kind == tactlogfilter::process ? procfilter->text()
                                                     : textfilter->text();
        const QStringList lines = filteractlog(raw, f);
        model->setStringList(lines);
        if (!lines.isEmpty()) list->scrollToBottom();
        setstatus(QStringLiteral("%1 of %2 messages").arg(lines.size()).arg(raw.size()));
    }

    // The latest line at or before row that holds the search text.
    void findfrom(int row)
    {
        for (int r = std::min(row, model->rowCount() - 1); r >= 0; --r) {
            const QModelIndex i = model->index(r);
            if (!i.data().toString().contains(findtext, Qt::CaseInsensitive)) continue;
            list->setCurrentIndex(i);
            list->scrollTo(i);
            return;
        }
        prompter().msgbox(QStringLiteral("\"") + findtext + QStringLiteral("\" not found"), QStringLiteral("Info"));
    }

    void copyselected()
    {
        QModelIndexList sel = list->selectionModel()->selectedIndexes();
        std::sort(sel.begin(), sel.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
        QStringList lines;
        for (const QModelIndex &i : sel) lines << i.data().toString();
        if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
    }

    QDateEdit *begind, *endd;
    QTimeEdit *begint, *endt;
    QLineEdit *msgno, *search, *node, *owner, *sched, *domain, *ses;
    QComboBox *origin;
    QButtonGroup *choice;
    QCheckBox *typechecks[4]{};
    QLineEdit *sesfilter, *procfilter, *textfilter;
    QPushButton *getbutton, *filterbutton, *findbutton, *nextbutton, *copybutton;
    QStringListModel *model;
    QListView *list;
    QStringList raw;
    QString findtext;
};
}  // namespace

extern const tspecialwindow spc_actlog{106, [](const ttabledef *) -> Tjtform * { return new Tactlog_f; }};
