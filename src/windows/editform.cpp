#include "editform.h"
#include "comboframe.h"
#include "core/debuglog.h"
#include "core/globmod.h"
#include "core/prompts.h"
#include "core/request.h"
#include "core/requesthooks.h"
#include "core/selcols.h"
#include "core/servers.h"
#include "core/servrec.h"
#include "jform.h"
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

Thintdisp_f::Thintdisp_f(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    heading = new QLabel(this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    heading->setStyleSheet(QStringLiteral("color: red"));
    heading->setWordWrap(true);
    body = new Thintbody(this);
    lay->addWidget(heading);
    lay->addWidget(body, 1);
    setMinimumWidth(260);
}

void Thintdisp_f::clear()
{
    heading->clear();
    body->clear();
}

void Thintdisp_f::showtext(const QString &h, const QString &text)
{
    heading->setText(h);
    body->setblocks(hintblocks(text, hintoptionfont), hintplaintext(text));
}

void Thintdisp_f::showdetail(const QString &h, const QString &text)
{
    heading->setText(h);
    try {
        const QString shown = hintdetailtext(text);
        body->setblocks({thintblock{shown, Qt::black, false, 5, hintdetailfont}}, shown);
    } catch (const std::exception &e) {
        logline(QStringLiteral("disp_detail exception : ") + QString::fromLocal8Bit(e.what()));
    }
}

namespace {

// The help key of field i: what its label and control carry as their hint.
QString fieldkey(size_t i) { return QStringLiteral("#%1").arg(200001 + int(i)); }

class tfocuswatch : public QObject
{
public:
    tfocuswatch(Teditform *form, QString key, QObject *parent) : QObject(parent), form_(form), key_(std::move(key)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::Enter) form_->display(key_);
        return QObject::eventFilter(o, e);
    }

private:
    Teditform *form_;
    QString key_;
};

}  // namespace

// The classes with behaviour of their own (dialogclasses.cpp).
std::unique_ptr<Teditform> makedialogclass(const tdialogdef &def, QWidget *parent);

std::unique_ptr<Teditform> Teditform::make(const tdialogdef &def, QWidget *parent)
{
    if (auto own = makedialogclass(def, parent)) return own;
    return std::make_unique<Teditform>(def, parent);
}

Teditform::Teditform(const tdialogdef &d, QWidget *parent) : QDialog(parent), def(d)
{
    setObjectName(QString::fromUtf8(def.cls));
    setWindowTitle(QString::fromUtf8(def.caption));
    buildform();
}

void Teditform::buildform()
{
    auto *outer = new QHBoxLayout(this);
    myhd = new Thintdisp_f(this);
    myhd->setToolTip(QStringLiteral("#200"));
    myhd->setObjectName(QStringLiteral("myhd"));

    auto *right = new QVBoxLayout;
    if (isupdate()) {
        objectlabel_ = new QLabel(this);
        QFont f = objectlabel_->font();
        f.setBold(true);
        objectlabel_->setFont(f);
        right->addWidget(objectlabel_);
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(scroll);
    auto *form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (size_t i = 0; i < fieldcount(def); ++i) {
        const tfielddef &f = fieldat(def, i);
        QWidget *c = nullptr;
        switch (f.kind) {
        case tfieldkind::text:
        case tfieldkind::number:
        case tfieldkind::password: {
            auto *e = new QLineEdit(page);
            if (f.kind == tfieldkind::password) e->setEchoMode(QLineEdit::Password);
            if (f.kind == tfieldkind::number) e->setPlaceholderText(QStringLiteral("%1 - %2").arg(f.lo).arg(f.hi));
            e->setText(QString::fromUtf8(f.dflt));
            c = e;
            break;
        }
        case tfieldkind::yesno:
        case tfieldkind::choice:
        case tfieldkind::lookup: {
            auto *cb = new QComboBox(page);
            // an empty first entry leaves the server's own default alone
            cb->addItem(QString(), QString());
            for (const QString &e : choiceentries(f)) cb->addItem(choiceshown(e), choicevalue(e));
            if (f.kind == tfieldkind::lookup) cb->setEditable(false);
            const int at = cb->findData(QString::fromUtf8(f.dflt));
            cb->setCurrentIndex(at < 0 ? 0 : at);
            c = cb;
            break;
        }
        case tfieldkind::checklist: {
            auto *cf = new Tcomboframe_f(page);
            cf->fillfromlist(choiceentries(f));
            cf->checkcommastring(QString::fromUtf8(f.dflt));
            c = cf;
            break;
        }
        }
        const QString key = fieldkey(i);
        c->setObjectName(f.pos ? QStringLiteral("operand%1").arg(f.pos) : QString::fromUtf8(f.key));
        c->setToolTip(QString::fromUtf8(f.help));
        c->setProperty("hint", key);
        auto *l =
            new QLabel(QString::fromUtf8(f.label) + (f.required ? QStringLiteral(" *:") : QStringLiteral(":")), page);
        l->setProperty("hint", key);
        l->setBuddy(c);
        c->installEventFilter(new tfocuswatch(this, key, c));
        l->installEventFilter(new tfocuswatch(this, key, l));
        form->addRow(l, c);
        controls_.push_back(c);
        labels_.push_back(l);
    }
    scroll->setWidget(page);
    right->addWidget(scroll, 1);

    auto *buttons = buttonrow_ = new QHBoxLayout;
    auto *savebut = new QPushButton(QStringLiteral("Save and exit"), this);
    savebut->setObjectName(QStringLiteral("saveexit"));
    savebut->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addStretch();
    buttons->addWidget(savebut);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    connect(savebut, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    outer->addWidget(myhd, 1);
    outer->addLayout(right, 1);
    resize(1000, std::min(140 + 34 * int(fieldcount(def)), 680));
}

void Teditform::settarget(const QString &serv, int servnum, int col, int vers)
{
    mytserv = serv;
    mytservnum = servnum;
    mytcol = col;
    mytservvers = vers;
    setWindowTitle(serv + QStringLiteral(" : ") + QString::fromUtf8(def.caption));
}

void Teditform::setparms(const QString &p1, const QString &p2, const QString &p3)
{
    mydata = p1;
    mydata2 = p2;
    mydata3 = p3;
}

bool Teditform::checkvers(int atleast) const { return ::checkvers(atleast, mytservvers); }

QString Teditform::value(size_t i) const
{
    QWidget *c = controls_[i];
    if (auto *e = qobject_cast<QLineEdit *>(c)) return e->text();
    if (auto *cb = qobject_cast<QComboBox *>(c)) {
        const QVariant d = cb->currentData();
        return d.isValid() ? d.toString() : cb->currentText();
    }
    if (auto *cf = qobject_cast<Tcomboframe_f *>(c)) return cf->getcommastring();
    return QString();
}

void Teditform::setvalue(size_t i, const QString &v)
{
    QWidget *c = controls_[i];
    if (auto *e = qobject_cast<QLineEdit *>(c)) {
        e->setText(v);
    } else if (auto *cb = qobject_cast<QComboBox *>(c)) {
        // the server answers in capitals; the entries are matched that way
        const QString up = v.trimmed().toUpper();
        int at = -1;
        for (int k = 0; k < cb->count(); ++k)
            if (cb->itemData(k).toString().toUpper() == up || cb->itemText(k).toUpper() == up) at = k;
        if (at < 0 && !up.isEmpty() && fieldat(def, i).kind == tfieldkind::lookup) {
            cb->addItem(v.trimmed(), v.trimmed());
            at = cb->count() - 1;
        }
        cb->setCurrentIndex(at < 0 && cb->itemText(0).isEmpty() ? 0 : at);
    } else if (auto *cf = qobject_cast<Tcomboframe_f *>(c)) {
        cf->uncheckall();
        cf->checkcommastring(v);
    }
}

void Teditform::setselection(QComboBox *combo, int position, const QString &value)
{
    if (position < 1 || position > value.size()) return;
    const QChar want = value.at(position - 1);
    int found = -1;
    for (int k = 0; k < combo->count(); ++k) {
        const QString t = combo->itemText(k);
        if (t.size() >= position && t.at(position - 1) == want) found = k;
    }
    if (found >= 0) combo->setCurrentIndex(found);
}

void Teditform::initfill(const QString &text)
{
    QByteArray answer;
    int rc = 0;
    // the detail text can be long; the receiver grows to what is answered
    testcmd(QStringLiteral("X"), QStringLiteral("B"), text, QString(), QString(), mytserv,
            treceiver(answer, 4 * 1024 * 1024), mytcol, rc);
    buf = answer;
    display(QStringLiteral("#200"));
}

void Teditform::compsetup(int pass)
{
    const size_t n = fieldcount(def);
    if (pass == 1) {
        const auto p = preloadstatement(def, mytservvers, parms());
        colnum = p ? p->colnum : std::vector<int>(n, -1);
        preloadsql = p ? p->statement : QString();
        preloadwritable = p.has_value();
        QStringList cols;
        for (size_t i = 0; i < n; ++i)
            if (colnum[i] >= 0) cols << QString::fromUtf8(fieldat(def, i).col);
        dbcols = cols.join(u',');
        const int fixed = *def.fixedcols ? int(QString::fromUtf8(def.fixedcols).count(u',')) + 1 : 0;
        preselects = fixed + int(cols.size());
        return;
    }
    if (pass == 3) {
        QString why;
        const auto c = composecommand(
            def, mytservvers, datagrid,
            [this, n] {
                QStringList v;
                for (size_t i = 0; i < n; ++i) v << value(i);
                return v;
            }(),
            parms(), changesonly() ? &initial_ : nullptr, &why);
        cmdarg = c ? c->args : QString();
        composed = c ? c->command : QString();
        if (!c)
            prompter().msgbox(why, QStringLiteral("Error"));
        else
            for (const QString &w : c->warnings) prompter().msgbox(w, QStringLiteral("Error"));
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const tfielddef &f = fieldat(def, i);
        QWidget *c = controls_[i];
        if (pass == 2 && fieldinversion(f, mytservvers) && i < colnum.size() && colnum[i] >= 0)
            setvalue(i, datagrid.rows() > 0 ? datagrid.cell(colnum[i], 0) : QString());
        const bool on = fieldactive(f, mytservvers, datagrid);
        c->setEnabled(on);
        labels_[i]->setEnabled(on);
    }
}

void Teditform::prepare()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tdialogparms p = parms();
    // the drop-downs first, so that read-back values find their entries
    for (size_t i = 0; i < fieldcount(def); ++i) {
        const tfielddef &f = fieldat(def, i);
        if (f.kind == tfieldkind::lookup) {
            auto *cb = static_cast<QComboBox *>(controls_[i]);
            QStringList names;
            filllookup(QString::fromUtf8(f.list), names, mytserv, mytcol, p);
            const QString keep = cb->currentData().toString();
            cb->clear();
            cb->addItem(QString(), QString());
            for (const QString &s : names) cb->addItem(s, s);
            const int at = cb->findData(keep.isEmpty() ? QString::fromUtf8(f.dflt) : keep);
            cb->setCurrentIndex(at < 0 ? 0 : at);
        }
        if (f.parm >= 1 && f.parm <= 3) setvalue(i, p[size_t(f.parm - 1)]);
    }
    if (isupdate()) {
        if (objectlabel_) objectlabel_->setText(QStringList{mydata, mydata2, mydata3}.join(u' ').trimmed());
        if (const auto detail = detailrequest(def, p); detail && !detail->isEmpty()) initfill(*detail);
        compsetup(1);
        datagrid.clear();
        preloadok = true;
        if (readsback()) {
            int rc = 0;
            if (!preloadsql.isEmpty())
                testcmd(QStringLiteral("s"), preloadsql, QString(), QString(), QString(), mytserv, datagrid, mytcol,
                        rc);
            preloadok = preloadwritable && rc == 0 && datagrid.rows() > 0;
        }
        compsetup(2);
        if (!preloadok)
            prompter().msgbox(QStringLiteral("The current values of ") + mydata +
                                  QStringLiteral(" could not be read. Only the fields you change will be sent."),
                              QStringLiteral("Attention"));
    } else {
        compsetup(0);
        display(QStringLiteral("#200"));
    }
    initial_.clear();
    for (size_t i = 0; i < fieldcount(def); ++i) initial_ << value(i);
    adjust();
    QApplication::restoreOverrideCursor();
}

void Teditform::display(const QString &key)
{
    if (key.isEmpty()) return;
    for (QLabel *l : labels_) l->setStyleSheet(QString());
    myhd->clear();
    if (key.startsWith(QStringLiteral("#2")) && key.size() <= 4) {
        if (buf.isEmpty())
            myhd->showtext(QString::fromUtf8(def.caption),
                           QStringLiteral("Point at a field, or click into it, to see what it does."));
        else
            myhd->showdetail(QString::fromUtf8(def.caption), QString::fromLocal8Bit(buf));
        return;
    }
    if (!key.startsWith(u'#')) return;
    QString heading;
    for (size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i]->property("hint").toString() == key) {
            labels_[i]->setStyleSheet(QStringLiteral("color: red"));
            heading = labels_[i]->text();
            if (heading.endsWith(u':')) heading.chop(1);
        }
    // the hint list first; until it has the key, the field's keyword and description
    const QStringList &hints = glob().helphints;
    const qsizetype at = hints.indexOf(key);
    QString text;
    if (at >= 0) {
        QStringList lines;
        for (qsizetype k = at + 1; k < hints.size(); ++k) {
            if (hints.at(k).startsWith(u'#')) break;
            lines << hints.at(k);
        }
        text = lines.join(u'\n');
    } else {
        for (size_t i = 0; i < labels_.size(); ++i)
            if (labels_[i]->property("hint").toString() == key) {
                const tfielddef &f = fieldat(def, i);
                text = (f.pos ? QString() : QString::fromUtf8(f.key).toUpper() + QStringLiteral("\n\n")) +
                       QString::fromUtf8(f.help);
            }
        if (text.trimmed().isEmpty()) text = QStringLiteral("No help for this item");
    }
    myhd->showtext(heading, text);
}

bool Teditform::save()
{
    compsetup(3);
    if (composed.isEmpty()) return false;
    if (changesonly() && cmdarg.isEmpty()) {
        prompter().msgbox(nothingchanged, QStringLiteral("Info"));
        return false;
    }
    return send(composed);
}

bool Teditform::send(const QString &command)
{
    // the trace names the dialog, never the values (passwords travel in them)
    logline(QStringLiteral("Dialog ") + QString::fromUtf8(def.cls) + QStringLiteral(" sends its command"));
    const QString ok = QString::fromUtf8(def.success);
    switch (def.route) {
    case troute::opener: return true;
    case troute::full: return performcmdf(command, ok, mytcol, mytserv);
    case troute::macro: return performmacro(command, ok, mytserv, mytcol);
    case troute::command: break;
    }
    if (*def.failure) {
        // dialogs that word their own outcome still show the server's answer on failure
        const bool accepted = performcmd(command, QString(), mytcol, mytserv);
        prompter().msgbox(accepted ? ok : QString::fromUtf8(def.failure), QStringLiteral("Info"));
        return accepted;
    }
    return performcmd(command, ok, mytcol, mytserv);
}

QPushButton *Teditform::addbutton(const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    buttonrow_->insertWidget(1, b);
    return b;
}

namespace {
Teditform::trunner &runner()
{
    static Teditform::trunner r;
    return r;
}
}  // namespace

Teditform::trunner Teditform::setrunner(trunner r) { return std::exchange(runner(), std::move(r)); }

tdialogparms Teditform::sampleobject(const tdialogdef &def, const QString &serv, int col)
{
    tdialogparms out;
    if (!*def.table) return out;
    // the key columns are the ones the condition compares with %1..%3
    static const QRegularExpression pair(QStringLiteral("(\\w+)\\s*=\\s*%([1-3])"));
    QStringList cols;
    std::vector<int> parmat;
    for (auto it = pair.globalMatch(QString::fromUtf8(def.where)); it.hasNext();) {
        const auto m = it.next();
        cols << m.captured(1);
        parmat.push_back(m.captured(2).toInt() - 1);
    }
    if (cols.isEmpty()) return out;
    tgrid g;
    int rc = 0;
    testcmd(QStringLiteral("s"),
            QStringLiteral("select ") + cols.join(u',') + QStringLiteral(" from ") + QString::fromUtf8(def.table),
            QString(), QString(), QStringLiteral("BYPASSRC"), serv, g, col, rc);
    if (rc != 0 || g.rows() == 0) return out;
    for (size_t k = 0; k < parmat.size(); ++k) out[size_t(parmat[k])] = g.cell(int(k), 0);
    return out;
}

int Teditform::showdialog(const tdialogdef &def, const QString &p1, const QString &p2, const QString &p3,
                          Tjform *opener, QString *composedout)
{
    if (opener && !opener->mytserv().isEmpty())
        return showdialogon(def, opener->mytserv(), opener->mytcol(), p1, p2, p3, opener, composedout);
    return showdialogon(def, glob().server(), glob().curcol, p1, p2, p3, nullptr, composedout);
}

int Teditform::showdialogon(const tdialogdef &def, const QString &serv, int col, const QString &p1, const QString &p2,
                            const QString &p3, QWidget *parent, QString *composedout)
{
    if (serv.isEmpty()) return 2;
    const int vers = serverversion(col, serv);
    if (def.minvers && !::checkvers(def.minvers, vers)) {
        prompter().msgbox(QStringLiteral("This function is not available for the version of ") + serv,
                          QStringLiteral("Info"));
        return 2;
    }
    int num = 0;
    if (col >= 0 && col < colslots)
        for (int i = 0; i < servslots; ++i)
            if (const tservrec *r = serverrecord(col, i);
                r && r->inuse && r->con[conname].compare(serv, Qt::CaseInsensitive) == 0)
                num = i;
    const std::unique_ptr<Teditform> form = make(def, parent);
    Teditform &f = *form;
    f.settarget(serv, num, col, vers);
    f.setparms(p1, p2, p3);
    f.prepare();
    const int r = runner() ? runner()(f) : f.exec();
    if (r == QDialog::Accepted && composedout) *composedout = f.composed;
    return r == QDialog::Accepted ? 1 : 0;
}

int opendialog(const QString &cls, const QString &p1, const QString &p2, const QString &p3, Tjform *opener,
               QString *composed)
{
    const tdialogdef *d = dialogdef(cls);
    return d ? Teditform::showdialog(*d, p1, p2, p3, opener, composed) : 2;
}
