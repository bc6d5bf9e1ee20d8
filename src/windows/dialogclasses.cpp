// The command dialogs with behaviour of their own: each is the engine plus a
// short list of differences, and the table at the end is the one place that
// names them.
#include "dialogclasses.h"
#include "core/debuglog.h"
#include "core/lookuplists.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/request.h"
#include "core/retcodes.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Finds a field by key, ignoring case. size_t(-1) means absent, and callers compare the result
// with fieldcount(d).
size_t fieldof(const tdialogdef &d, const char *key)
{
    for (size_t i = 0; i < fieldcount(d); ++i)
        if (qstricmp(fieldat(d, i).key, key) == 0) return i;
    return size_t(-1);
}

bool sendmacro(const Teditform &f, const QStringList &commands)
{
    // the trace names the dialog, never the values
    logline(QStringLiteral("Dialog ") + QString::fromUtf8(f.def.cls) +
            QStringLiteral(" sends %1 commands").arg(commands.size()));
    // The commands are joined with newlines and sent as one macro to the form's server and
    // collector slot.
    return performmacro(commands.join(u'\n'), QString(), f.mytserv, f.mytcol);
}

// "Save and exit" of the dialogs that send several commands as one run,
// ended on the server by the first command it refuses.
bool savemacro(Teditform &f, const std::optional<QStringList> &cmds)
{
    // nullopt means composing already failed and was reported. An empty list sends nothing and
    // returns false after the info message.
    if (!cmds) return false;
    if (cmds->isEmpty()) {
        prompter().msgbox(nothingchanged, QStringLiteral("Info"));
        return false;
    }
    // composed is left holding the whole run that was sent.
    f.composed = cmds->join(u'\n');
    return sendmacro(f, *cmds);
}

}  // namespace

// The vertical layout that holds the button row. The dialogs below insert their widgets at count()
// - 1, that is, just before its last item.
QVBoxLayout *formcolumn(QLayout *buttonrow) { return qobject_cast<QVBoxLayout *>(buttonrow->parent()); }

// ---------------------------------------------------------------- node update

void Tupdnode_f::adjust()
{
    QPushButton *b = addbutton(QStringLiteral("Change password"));
    b->setObjectName(QStringLiteral("changepassword"));
    connect(b, &QPushButton::clicked, this, [this] { changepassword(); });
}

bool Tupdnode_f::changepassword()
{
    const auto pw =
        prompter().askpassword(QStringLiteral("Change password"), QStringLiteral("New password for ") + mydata);
    // A cancelled or empty password sends nothing.
    if (!pw || pw->isEmpty()) return false;
    QString why;
    // The node name is quoted only as needed, while the password is always quoted. When either
    // fails, why carries the reason shown.
    const auto node = cmdoperand(mydata, tquote::asneeded, u'\'', &why);
    const auto pwop = cmdoperand(*pw, tquote::always, u'\'', &why);
    if (!node || !pwop) {
        prompter().msgbox(why, QStringLiteral("Error"));
        return false;
    }
    QString cmd = QStringLiteral("upd no ") + *node + u' ' + *pwop;
    // forcep is added only when the dialog has that field and it is not empty. Its value is
    // appended as typed.
    if (const size_t f = fieldof(def, "forcep"); f < fieldcount(def) && !value(f).isEmpty())
        cmd += QStringLiteral(" forcep=") + value(f);
    // the command travels masked in every log; a failure shows the server's answer
    return performcmd(cmd, QStringLiteral("Password was changed"), mytcol, mytserv);
}

bool Tcopynode_f::save()
{
    // The name is trimmed before the check but the password is not, so a password of spaces counts
    // as entered.
    if (value(0).trimmed().isEmpty() || value(1).isEmpty()) {
        prompter().msgbox(QStringLiteral("The name and password of the new node must be enterd"),
                          QStringLiteral("Error"));
        return false;
    }
    return Teditform::save();
}

// ---------------------------------------------------------------- node presets

tnodepresets::tnodepresets() { names.fill(QStringLiteral("empty")); }

// The file holds slotcount name lines first, then "abc<slot><key>=<value>" lines with slots
// counted from 1.
tnodepresets tnodepresets::parse(const QString &text)
{
    tnodepresets p;
    QStringList lines = text.split(u'\n');
    for (QString &l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // A file with too few lines yields all slots free, as the constructor left them.
    if (lines.size() < slotcount) return p;
    for (int i = 0; i < slotcount; ++i) {
        const QString n = lines.at(i).trimmed();
        // A blank name line becomes "empty", which is the mark of a free slot.
        p.names[size_t(i)] = n.isEmpty() ? QStringLiteral("empty") : n;
    }
    // The key is letters only, and the value runs to the end of the line. For example,
    // "abc3nodetype=1" gives slot index 2, key "nodetype" and value "1".
    static const QRegularExpression field(QStringLiteral("^abc(\\d+)([A-Za-z]+)=(.*)$"));
    for (qsizetype i = slotcount; i < lines.size(); ++i) {
        const auto m = field.match(lines.at(i));
        if (!m.hasMatch()) continue;
        const int slot = m.captured(1).toInt() - 1;
        // Slot numbers outside 1..slotcount and values of free slots are dropped. A repeated key
        // is appended, and value() returns its first occurrence.
        if (slot < 0 || slot >= slotcount || p.isfree(slot)) continue;
        p.values[size_t(slot)].append({m.captured(2), m.captured(3)});
    }
    return p;
}

QString tnodepresets::text() const
{
    // Names come first, one per line and free ones included, then the values of each used slot.
    // The text ends with a newline.
    QStringList lines(names.begin(), names.end());
    for (int s = 0; s < slotcount; ++s) {
        if (isfree(s)) continue;
        for (const auto &[k, v] : values[size_t(s)]) lines << QStringLiteral("abc%1%2=%3").arg(s + 1).arg(k, v);
    }
    return lines.join(u'\n') + u'\n';
}

bool tnodepresets::isfree(int slot) const
{
    // A slot is free when its name is "empty" in any case, so "EMPTY" read from the file is free
    // too.
    return names[size_t(slot)].compare(QLatin1String("empty"), Qt::CaseInsensitive) == 0;
}

int tnodepresets::freeslot() const
{
    // The lowest free slot, or -1 when every slot is used.
    for (int s = 0; s < slotcount; ++s)
        if (isfree(s)) return s;
    return -1;
}

int tnodepresets::find(const QString &name) const
{
    // Free slots never match, so looking up "empty" finds -1.
    for (int s = 0; s < slotcount; ++s)
        if (!isfree(s) && names[size_t(s)].compare(name, Qt::CaseInsensitive) == 0) return s;
    return -1;
}

QString tnodepresets::value(int slot, const QString &key) const
{
    // The first entry with the key, compared case-sensitively. A missing key and an empty stored
    // value both give an empty string, which is why apply checks presence first.
    for (const auto &[k, v] : values[size_t(slot)])
        if (k == key) return v;
    return QString();
}

// ---------------------------------------------------------------- register node

namespace {

const QString presetfile = QStringLiteral("nodesettings.txt");

// The preset file's key of each field the presets keep; the password and
// the node's name are never among them.
struct tpresetkey
{
    // The name the value has in the preset file.
    const char *key;
    // The dialog field's key, matched by fieldof.
    const char *field;
};
const tpresetkey presetkeys[] = {
    {"complist", "compr"},
    {"archdellist", "archdel"},
    {"nodetype", "type"},
    {"backdellist", "backdel"},
    {"keepmplist", "keepmp"},
    {"edpassexp", "passexp"},
    {"edmaxmp", "maxnummp"},
    {"cloptlist", "clo"},
    {"domainlist", "do"},
    {"edcontact", "con"},
    {"edhla", "hla"},
    {"edlla", "lla"},
    {"edtxngm", "txng"},
    {"edurl", "url"},
    {"emailaddress", "email"},
    {"forcep", "forcep"},
    {"authentication", "auth"},
    {"autofslist", "autofsr"},
    {"backupinit", "backupinit"},
    {"dedup", "dedup"},
    {"readpathlist", "datar"},
    {"writepathlist", "dataw"},
    {"roleoverride", "roleoverride"},
    {"sesinitlist", "sessioninit"},
    {"sessionsec", "sessionsec"},
    {"splitlargeobjects", "splitlargeobjects"},
    {"sslrequired", "sslrequired"},
    {"userid", "userid"},
    {"valprotlist", "valip"},
};

}  // namespace

// The extra widgets are built only on the first call. Every call, though, reloads the domain
// schedules and the presets from the server.
void Tregnode_f::adjust()
{
    if (!built_) {
        built_ = true;
        QVBoxLayout *col = formcolumn(buttonrow_);
        auto *box = new QGroupBox(QStringLiteral("Configurations"), this);
        auto *lay = new QVBoxLayout(box);
        lay->addWidget(new QLabel(QStringLiteral("Select a pre defined configuration"), box));
        presetlist = new QComboBox(box);
        presetlist->setObjectName(QStringLiteral("presetlist"));
        lay->addWidget(presetlist);
        auto *row = new QHBoxLayout;
        auto *savecur = new QPushButton(QStringLiteral("Save current configuration"), box);
        auto *del = new QPushButton(QStringLiteral("Delete the configuration shown above"), box);
        auto *saveas = new QPushButton(QStringLiteral("Save as a new configuration..."), box);
        savecur->setObjectName(QStringLiteral("presetsave"));
        del->setObjectName(QStringLiteral("presetdelete"));
        saveas->setObjectName(QStringLiteral("presetsaveas"));
        row->addWidget(savecur);
        row->addWidget(del);
        row->addWidget(saveas);
        lay->addLayout(row);
        // The group box is inserted before the column's last item, above the button row.
        col->insertWidget(col->count() - 1, box);
        // activated fires only on a choice by the user. Repopulating the combo in loadpresets
        // therefore never applies a preset by itself.
        connect(presetlist, &QComboBox::activated, this, [this](int) { selectpreset(presetlist->currentText()); });
        connect(savecur, &QPushButton::clicked, this, [this] { savecurrent(); });
        connect(del, &QPushButton::clicked, this, [this] { deletecurrent(); });
        connect(saveas, &QPushButton::clicked, this, [this] { saveasnew(); });

        auto *opt = new QGroupBox(QStringLiteral("Optional!"), this);
        auto *form = new QFormLayout(opt);
        schedule = new QComboBox(opt);
        schedule->setObjectName(QStringLiteral("schedule"));
        form->addRow(QStringLiteral("Client schedule:"), schedule);
        col->insertWidget(col->count() - 1, opt);

        QPushButton *keep = addbutton(QStringLiteral("Save and keep window open"));
        keep->setObjectName(QStringLiteral("savekeep"));
        connect(keep, &QPushButton::clicked, this, [this] { registerkeepopen(); });
        // the schedules offered are the chosen domain's
        if (const size_t d = fieldof(def, "do"); d < fieldcount(def))
            if (auto *cb = qobject_cast<QComboBox *>(control(d)))
                connect(cb, &QComboBox::currentIndexChanged, this, [this](int) { fillschedules(); });
    }
    // domscheds_ is refilled on every adjust, so the schedule list follows the server's current
    // definitions.
    mylist_domscheds(domscheds_, QString(), mytserv, mytcol);
    fillschedules();
    loadpresets();
}

void Tregnode_f::fillschedules()
{
    if (!schedule) return;
    QString domain;
    if (const size_t d = fieldof(def, "do"); d < fieldcount(def)) domain = value(d).trimmed();
    // a node registered without a domain goes to the server's default one
    if (domain.isEmpty()) domain = QStringLiteral("STANDARD");
    // The previous choice is kept if the new domain still offers it, and otherwise the blank entry
    // is selected.
    const QString keep = schedule->currentText();
    schedule->clear();
    schedule->addItem(QString());
    for (const QString &e : std::as_const(domscheds_)) {
        const QStringList parts = e.split(u' ', Qt::SkipEmptyParts);
        // Entries are "DOMAIN SCHEDULE" pairs. Only two-word entries whose first word matches the
        // domain, ignoring case, are offered.
        if (parts.size() == 2 && parts.at(0).compare(domain, Qt::CaseInsensitive) == 0) schedule->addItem(e);
    }
    const int at = schedule->findText(keep);
    schedule->setCurrentIndex(at < 0 ? 0 : at);
}

std::optional<QStringList> Tregnode_f::commands()
{
    compsetup(3);
    // Without the register command from the generic form, no association is built either.
    if (composed.isEmpty()) return std::nullopt;
    QStringList out{composed};
    const QString chosen = schedule ? schedule->currentText().trimmed() : QString();
    if (!chosen.isEmpty()) {
        const QStringList parts = chosen.split(u' ', Qt::SkipEmptyParts);
        QString why;
        // Each quoting step runs only when the previous one succeeded, so why holds the first
        // failure.
        const auto dom = commandvalue(parts.value(0), tquote::asneeded, &why);
        const auto sch = dom ? commandvalue(parts.value(1), tquote::asneeded, &why) : std::nullopt;
        const auto node = sch ? commandvalue(value(0).trimmed(), tquote::asneeded, &why) : std::nullopt;
        // A choice that is not exactly two words leaves why empty and gets the generic message.
        // For example, "STANDARD DAILY" for node N1 gives "def assoc STANDARD DAILY N1".
        if (!node || parts.size() != 2) {
            prompter().msgbox(why.isEmpty() ? QStringLiteral("Not a client schedule: ") + chosen : why,
                              QStringLiteral("Error"));
            return std::nullopt;
        }
        out << QStringLiteral("def assoc ") + *dom + u' ' + *sch + u' ' + *node;
    }
    return out;
}

bool Tregnode_f::registerkeepopen()
{
    const auto cmds = commands();
    if (!cmds) return false;
    const QString node = value(0).trimmed();
    logline(QStringLiteral("Dialog Tregnode_f registers a node"));
    // a refusal shows the server's answer besides the message below
    const bool ok = performcmd(cmds->at(0), QString(), mytcol, mytserv);
    if (ok && cmds->size() > 1) performcmd(cmds->at(1), QString(), mytcol, mytserv);
    prompter().msgbox(ok ? QStringLiteral("Node ") + node + QStringLiteral(" has been registered")
                         : QStringLiteral("There was an error registering node ") + node,
                      QStringLiteral("Info"));
    return ok;
}

bool Tregnode_f::save() { return registerkeepopen(); }

bool Tregnode_f::loadpresets()
{
    tgrid g;
    int rc = 0;
    // The preset file's whole text comes back in the first cell of the answer.
    testcmd(QStringLiteral("O"), QStringLiteral("X"), presetfile, QString(), QString(), mytserv, g, mytcol, rc);
    if (rc != 0) {
        prompter().msgbox(QStringLiteral("The configurations could not be read"), QStringLiteral("Error"));
        return false;
    }
    presets_ = tnodepresets::parse(g.cell(0, 0));
    if (presetlist) {
        const QString keep = presetlist->currentText();
        presetlist->clear();
        // "None" always sits at index 0, and each used slot follows with its slot number as item
        // data.
        presetlist->addItem(QStringLiteral("None"));
        for (int s = 0; s < tnodepresets::slotcount; ++s)
            if (!presets_.isfree(s)) presetlist->addItem(presets_.names[size_t(s)], s);
        // The previous selection is kept by name if it still exists after reloading, and otherwise
        // falls back to "None".
        const int at = presetlist->findText(keep);
        presetlist->setCurrentIndex(at < 0 ? 0 : at);
    }
    return true;
}

QStringList Tregnode_f::presetnames() const
{
    QStringList out;
    // Starts at 1 to skip "None".
    for (int i = 1; presetlist && i < presetlist->count(); ++i) out << presetlist->itemText(i);
    return out;
}

int Tregnode_f::currentslot() const
{
    // "None" or a missing combo gives -1. The slot is looked up by the shown name, not the item
    // data, so it matches the freshly parsed presets.
    if (!presetlist || presetlist->currentIndex() < 1) return -1;
    return presets_.find(presetlist->currentText());
}

void Tregnode_f::selectpreset(const QString &name)
{
    const int at = presetlist ? presetlist->findText(name) : -1;
    if (at < 0) return;
    presetlist->setCurrentIndex(at);
    if (const int slot = currentslot(); slot >= 0) apply(presets_, slot);
}

void Tregnode_f::capture(tnodepresets &p, int slot) const
{
    // The slot's old values are replaced entirely, so fields no longer captured disappear from the
    // file.
    auto &vals = p.values[size_t(slot)];
    vals.clear();
    for (const tpresetkey &k : presetkeys) {
        const size_t i = fieldof(def, k.field);
        // Fields the dialog lacks and password fields are skipped, so a password never reaches the
        // file.
        if (i >= fieldcount(def) || fieldat(def, i).kind == tfieldkind::password) continue;
        if (auto *e = qobject_cast<QLineEdit *>(control(i))) {
            // one line of the file per field
            QString t = e->text();
            // Every control character, tabs and line breaks included, becomes a space. For
            // example, "a\tb" is stored as "a b".
            t.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")), QStringLiteral(" "));
            vals.append({QString::fromUtf8(k.key), t});
        } else if (auto *cb = qobject_cast<QComboBox *>(control(i))) {
            // A combo is stored by its index, not its text, and apply restores it by that index.
            vals.append({QString::fromUtf8(k.key), QString::number(cb->currentIndex())});
        }
    }
}

void Tregnode_f::apply(const tnodepresets &p, int slot)
{
    for (const tpresetkey &k : presetkeys) {
        const size_t i = fieldof(def, k.field);
        if (i >= fieldcount(def) || fieldat(def, i).kind == tfieldkind::password) continue;
        bool have = false;
        for (const auto &[key, v] : p.values[size_t(slot)])
            if (key == QLatin1String(k.key)) have = true;
        // Keys absent from the preset leave the field as it is, instead of clearing it.
        if (!have) continue;
        const QString v = p.value(slot, QString::fromUtf8(k.key));
        if (auto *e = qobject_cast<QLineEdit *>(control(i))) {
            e->setText(v);
        } else if (auto *cb = qobject_cast<QComboBox *>(control(i))) {
            bool ok = false;
            const int at = v.toInt(&ok);
            // A non-numeric or out-of-range index is ignored, so a shorter list keeps its current
            // choice.
            if (ok && at >= 0 && at < cb->count()) cb->setCurrentIndex(at);
        }
    }
}

bool Tregnode_f::store(const tnodepresets &p)
{
    tgrid g;
    int rc = 0;
    // The whole file is rewritten from p.text(). presets_ follows only when the write succeeded.
    testcmd(QStringLiteral("P"), QStringLiteral("X"), presetfile, p.text(), QString(), mytserv, g, mytcol, rc);
    if (rc != 0) {
        prompter().msgbox(QStringLiteral("The configurations could not be stored"), QStringLiteral("Error"));
        return false;
    }
    presets_ = p;
    return true;
}

bool Tregnode_f::saveasnew()
{
    // another viewer may have changed the file since it was read
    if (!loadpresets()) return false;
    // The check uses the just-reloaded file, so slots taken by another viewer count.
    if (presets_.freeslot() < 0) {
        prompter().msgbox(QStringLiteral("All %1 configurations are in use. Delete one before saving a new one.")
                              .arg(tnodepresets::slotcount),
                          QStringLiteral("Info"));
        return false;
    }
    const auto asked = prompter().asktext(QStringLiteral("Save as a new configuration..."), QString());
    if (!asked) return false;
    const QString name = asked->trimmed();
    QString refusal;
    // "empty" would mark the slot free and "None" is the list's first item, so both are refused. A
    // control character would break the one-name-per-line file.
    if (name.isEmpty())
        refusal = QStringLiteral("Please enter a name for the configuration");
    else if (name.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f]"))))
        refusal = QStringLiteral("A configuration name is one line of text");
    else if (name.compare(QLatin1String("empty"), Qt::CaseInsensitive) == 0 ||
             name.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        refusal = QStringLiteral("The name ") + name + QStringLiteral(" cannot be used for a configuration");
    else if (presets_.find(name) >= 0)
        refusal = QStringLiteral("There is already a configuration named ") + name;
    if (!refusal.isEmpty()) {
        prompter().msgbox(refusal, QStringLiteral("Info"));
        return false;
    }
    // The work is done on a copy, so a failed store leaves presets_ as it was read.
    tnodepresets p = presets_;
    const int slot = p.freeslot();
    p.names[size_t(slot)] = name;
    capture(p, slot);
    if (!store(p)) return false;
    loadpresets();
    // After the reload rebuilds the list, the new name is selected again.
    presetlist->setCurrentIndex(presetlist->findText(name));
    return true;
}

bool Tregnode_f::savecurrent()
{
    // With "None" shown, saving the current configuration is the same as saving a new one.
    if (currentslot() < 0) return saveasnew();
    // The name is taken before loadpresets rebuilds the combo. The slot is then found again in the
    // fresh file, where its number may differ.
    const QString name = presetlist->currentText();
    if (!loadpresets()) return false;
    tnodepresets p = presets_;
    const int slot = p.find(name);
    if (slot < 0) {
        prompter().msgbox(QStringLiteral("The configuration ") + name + QStringLiteral(" no longer exists"),
                          QStringLiteral("Info"));
        return false;
    }
    capture(p, slot);
    return store(p);
}

bool Tregnode_f::deletecurrent()
{
    if (currentslot() < 0) {
        prompter().msgbox(QStringLiteral("Select a configuration first"), QStringLiteral("Info"));
        return false;
    }
    const QString name = presetlist->currentText();
    // The user confirms before anything is reloaded. A name already gone from the file only resets
    // the selection.
    if (!prompter().question(QStringLiteral("Are you sure you want to delete this configuration?"),
                             QStringLiteral("Confirm")))
        return false;
    if (!loadpresets()) return false;
    tnodepresets p = presets_;
    const int slot = p.find(name);
    if (slot >= 0) {
        p.names[size_t(slot)] = QStringLiteral("empty");
        p.values[size_t(slot)].clear();
        if (!store(p)) return false;
    }
    // "None" is selected before the reload, so the rebuilt list keeps "None" as its selection.
    presetlist->setCurrentIndex(0);
    loadpresets();
    return true;
}

// ---------------------------------------------------------------- option sets

namespace {

// "seqnumber=n" or "force=yes|no" at the end of an option line (the
// keywords abbreviated as the server allows); nullopt: not a flag at all;
// false: a flag with a bad value.
std::optional<bool> takeflag(const QString &token, tclientopt &o, bool &seqseen, bool &forceseen)
{
    const qsizetype eq = token.indexOf(u'=');
    // No '=' at all, or nothing before it, means the token is no flag.
    if (eq < 1) return std::nullopt;
    const QString kw = token.left(eq).toUpper();
    const QString v = token.mid(eq + 1);
    // SEQNUMBER may be shortened to at least three letters, so "seq=4" and "seqnum=4" count but
    // "se=4" does not.
    if (kw.size() >= 3 && QStringLiteral("SEQNUMBER").startsWith(kw)) {
        bool ok = false;
        const int n = v.toInt(&ok);
        // A non-number, a negative number or a second seqnumber makes the line invalid.
        if (!ok || n < 0 || seqseen) return false;
        seqseen = true;
        o.seq = n;
        return true;
    }
    // FORCE may be shortened to any prefix, even "f". Its value must be yes, y, no or n in any
    // case.
    if (QStringLiteral("FORCE").startsWith(kw)) {
        const QString up = v.toUpper();
        if (forceseen || (up != u"YES" && up != u"Y" && up != u"NO" && up != u"N")) return false;
        forceseen = true;
        o.force = up.startsWith(u'Y');
        return true;
    }
    return std::nullopt;
}

}  // namespace

std::optional<tclientopt> parseoptionline(const QString &line)
{
    // The option name starts with a letter, followed by letters, digits or underscores, then
    // whitespace and a non-blank rest. The name is stored upper-case.
    static const QRegularExpression head(QStringLiteral("^([A-Za-z][A-Za-z0-9_]*)\\s+(\\S.*)$"));
    const auto m = head.match(line.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    tclientopt o;
    o.name = m.captured(1).toUpper();
    QString rest = m.captured(2);
    bool seqseen = false, forceseen = false;
    if (rest.startsWith(u'\'') || rest.startsWith(u'"')) {
        // A quoted value runs to the next quote of the same kind. After it only whitespace and
        // valid flags may follow. For example, `domain "c: d:" seq=2 force=y` gives DOMAIN, "c:
        // d:", seq 2 and force on.
        const qsizetype close = rest.indexOf(rest.at(0), 1);
        if (close < 0) return std::nullopt;
        o.value = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.at(0).isSpace()) return std::nullopt;
        for (const QString &t : after.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            const auto f = takeflag(t, o, seqseen, forceseen);
            if (!f || !*f) return std::nullopt;
        }
    } else {
        // the flags are the trailing tokens; everything before them is the value
        static const QRegularExpression last(QStringLiteral("\\s+(\\S+)$"));
        for (;;) {
            const auto t = last.match(rest);
            if (!t.hasMatch()) break;
            const auto f = takeflag(t.captured(1), o, seqseen, forceseen);
            if (!f) break;
            if (!*f) return std::nullopt;
            rest.truncate(t.capturedStart());
        }
        // Any remaining value that parses as a flag keyword at all, valid or not, is refused, as
        // in "OPT seq=1".
        if (takeflag(rest, o, seqseen, forceseen)) return std::nullopt;  // only flags, no value
        o.value = rest.trimmed();
    }
    if (o.value.trimmed().isEmpty()) return std::nullopt;
    return o;
}

QString optionline(const tclientopt &o)
{
    QString v = o.value;
    static const QRegularExpression needs(QStringLiteral("[\\s=]|^['\"]"));
    // Quoting happens when the value is empty, contains whitespace or '=', or starts with a quote.
    // Double quotes are used unless the value holds one, then single quotes. A value holding both
    // kinds stays unquoted.
    if (v.isEmpty() || v.contains(needs)) {
        if (!v.contains(u'"'))
            v = u'"' + v + u'"';
        else if (!v.contains(u'\''))
            v = u'\'' + v + u'\'';
    }
    QString out = o.name + u' ' + v;
    // seqnumber is written only when it is not negative, and force only when it is on. This
    // mirrors what parseoptionline accepts.
    if (o.seq >= 0) out += QStringLiteral(" seqnumber=%1").arg(o.seq);
    if (o.force) out += QStringLiteral(" force=yes");
    return out;
}

std::optional<QStringList> cloptsetcommands(const QString &name, const QString &desc, const QString &text,
                                            const tcloptsetstate &before, QString *why, int *badline)
{
    auto refuse = [why, badline](const QString &w, int line) -> std::optional<QStringList> {
        if (why) *why = w;
        if (badline) *badline = line;
        return std::nullopt;
    };
    // -1 means no line of the text is to blame.
    if (badline) *badline = -1;
    const QString syntax = QStringLiteral("Syntax error, option set is NOT saved !");
    QString reason;
    const auto set = commandvalue(name.trimmed(), tquote::asneeded, &reason);
    if (!set) return refuse(reason, -1);

    std::vector<tclientopt> now;
    std::vector<int> at;
    const QStringList lines = text.split(u'\n');
    // Blank lines are skipped, but k keeps counting the text's own lines. The 0-based index
    // therefore matches the editor's block numbers.
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (lines.at(k).trimmed().isEmpty()) continue;
        const auto o = parseoptionline(lines.at(k));
        if (!o) return refuse(syntax, int(k));
        // The same name with the same sequence number twice is refused. Options without a sequence
        // number may repeat.
        for (const tclientopt &p : now)
            if (o->seq >= 0 && p.seq == o->seq && p.name == o->name) return refuse(syntax, int(k));
        now.push_back(*o);
        at.push_back(int(k));
    }

    QStringList out;
    // A new set is defined with its description. An existing set gets an update only when the
    // description changed, ignoring surrounding spaces.
    if (!before.existing) {
        const auto a = addparm(QStringLiteral("desc"), desc, true, false, nullptr, &reason);
        if (!a) return refuse(reason, -1);
        out << QStringLiteral("define cloptset ") + *set + *a;
    } else if (desc.trimmed() != before.desc.trimmed()) {
        const auto a = addparm(QStringLiteral("desc"), desc, true, true, nullptr, &reason);
        if (!a) return refuse(reason, -1);
        out << QStringLiteral("upd clo ") + *set + *a;
    }
    // An option's identity is its name, ignoring case, together with a non-negative sequence
    // number. Options without a number never match, so they are deleted and defined anew.
    auto same = [](const tclientopt &a, const tclientopt &b) {
        return a.seq >= 0 && a.seq == b.seq && a.name.compare(b.name, Qt::CaseInsensitive) == 0;
    };
    auto unchanged = [](const tclientopt &a, const tclientopt &b) { return a.value == b.value && a.force == b.force; };
    // removed and changed options go first, so that a changed one's number is free again
    for (const tclientopt &old : before.opts) {
        const auto it = std::find_if(now.begin(), now.end(), [&](const tclientopt &n) { return same(n, old); });
        if (it != now.end() && unchanged(*it, old)) continue;
        const auto opt = commandvalue(old.name, tquote::asneeded, &reason);
        if (!opt) return refuse(reason, -1);
        // For example, with DOMAIN seqnumber 1 changing from C: to D:, this emits "del clientopt
        // SET DOMAIN seqnumber=1". The loop below then emits a def clientopt with the new value
        // and seqnumber=1.
        out << QStringLiteral("del clientopt ") + *set + u' ' + *opt + QStringLiteral(" seqnumber=%1").arg(old.seq);
    }
    for (size_t k = 0; k < now.size(); ++k) {
        const tclientopt &n = now[k];
        const auto it =
            std::find_if(before.opts.begin(), before.opts.end(), [&](const tclientopt &old) { return same(n, old); });
        if (it != before.opts.end() && unchanged(n, *it)) continue;
        const auto opt = commandvalue(n.name, tquote::asneeded, &reason);
        const auto val = opt ? commandvalue(n.value, tquote::asneeded, &reason) : std::nullopt;
        // A failed quote reports the option's name, and the offending line is selected in the
        // editor.
        if (!val) return refuse(n.name + QStringLiteral(": ") + reason, at[k]);
        QString c = QStringLiteral("def clientopt ") + *set + u' ' + *opt + u' ' + *val;
        if (n.force) c += QStringLiteral(" force=yes");
        if (n.seq >= 0) c += QStringLiteral(" seqnumber=%1").arg(n.seq);
        out << c;
    }
    return out;
}

void Tclopted_f::adjust()
{
    // The editor is built on the first call only. readset runs every time, so the text always
    // shows the set as last read.
    if (!editor) {
        QVBoxLayout *col = formcolumn(buttonrow_);
        auto *l = new QLabel(QStringLiteral("Options, one a line: name value [seqnumber=n] [force=yes]"), this);
        editor = new QPlainTextEdit(this);
        editor->setObjectName(QStringLiteral("options"));
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        l->setBuddy(editor);
        col->insertWidget(col->count() - 1, l);
        col->insertWidget(col->count() - 1, editor, 1);
    }
    readset();
}

void Tclopted_f::readset()
{
    // Every call starts from a clean state. An empty mydata means a new set, with nothing to read
    // and readok true.
    before = {};
    readok = true;
    editor->clear();
    const QString name = mydata.trimmed();
    if (name.isEmpty()) return;
    QString why;
    // The name is needed twice: as an SQL string for the selects and as a command operand for the
    // initial fill.
    const auto key = sqlstring(name, &why);
    const auto op = cmdoperand(name, tquote::asneeded, u'\'', &why);
    if (!key || !op) {
        readok = false;
        prompter().msgbox(why, QStringLiteral("Error"));
        return;
    }
    initfill(QStringLiteral("-displ=list q cloptset ") + *op + QStringLiteral(" f=d"));
    tgrid g;
    int rc = 0;
    testcmd(QStringLiteral("s"), QStringLiteral("select description from cloptsets where optionset_name=") + *key,
            QString(), QString(), bypassrc, mytserv, g, mytcol, rc);
    // A row means the set exists and nomatch means it does not. Any other rc marks the options as
    // unread.
    if (rc == rc::ok && g.rows() > 0) {
        before.existing = true;
        before.desc = g.cell(0, 0);
        if (const size_t d = fieldof(def, "desc"); d < fieldcount(def)) setvalue(d, before.desc);
    } else if (rc != rc::nomatch) {
        readok = false;
    }
    if (readok && before.existing) {
        tgrid o;
        testcmd(
            QStringLiteral("s"),
            QStringLiteral("select option_name,option_value,seqnumber,force from clientopts where optionset_name=") +
                *key + QStringLiteral(" order by option_name,seqnumber"),
            QString(), QString(), bypassrc, mytserv, o, mytcol, rc);
        if (rc != rc::ok && rc != rc::nomatch) readok = false;
        QStringList lines;
        for (int r = 0; readok && rc == rc::ok && r < o.rows(); ++r) {
            // The columns are name, value, sequence number and force, where force counts as on
            // only for "YES".
            tclientopt c{o.cell(0, r), o.cell(1, r), o.cell(2, r).toInt(), o.cell(3, r).toUpper() == u"YES"};
            before.opts.push_back(c);
            lines << optionline(c);
        }
        editor->setPlainText(lines.join(u'\n'));
    }
    if (!readok)
        prompter().msgbox(QStringLiteral("The current options of ") + name + QStringLiteral(" could not be read"),
                          QStringLiteral("Error"));
}

std::optional<QStringList> Tclopted_f::commands()
{
    const QString name = value(0).trimmed();
    if (name.isEmpty()) {
        prompter().msgbox(QStringLiteral("You must specify a name for the option set"), QStringLiteral("Error"));
        return std::nullopt;
    }
    // options that were never read cannot be compared: nothing is sent over them
    if (!readok) {
        prompter().msgbox(QStringLiteral("The current options of ") + mydata + QStringLiteral(" could not be read"),
                          QStringLiteral("Error"));
        return std::nullopt;
    }
    tcloptsetstate prior = before;
    // under another name the options make a new set
    if (name.compare(mydata.trimmed(), Qt::CaseInsensitive) != 0) prior = {};
    const size_t d = fieldof(def, "desc");
    QString why;
    int bad = -1;
    const auto c =
        cloptsetcommands(name, d < fieldcount(def) ? value(d) : QString(), editor->toPlainText(), prior, &why, &bad);
    if (!c) {
        if (bad >= 0) {
            // bad is a 0-based line of the text and selects the same block in the editor.
            QTextCursor cur(editor->document()->findBlockByNumber(bad));
            cur.select(QTextCursor::LineUnderCursor);
            editor->setTextCursor(cur);
        }
        prompter().msgbox(why, QStringLiteral("Error"));
    }
    return c;
}

bool Tclopted_f::save() { return savemacro(*this, commands()); }

// ---------------------------------------------------------------- scripts

namespace {
constexpr int maxscriptline = 1200;

std::optional<QString> scriptline(const QString &line, int n, QString *why)
{
    // n is the line's 1-based number, used only in the messages.
    if (line.size() > maxscriptline) {
        if (why) *why = QStringLiteral("Line %1 is longer than %2 characters").arg(n).arg(maxscriptline);
        return std::nullopt;
    }
    QString reason;
    // Every script line is always quoted, as one operand.
    auto w = commandvalue(line, tquote::always, &reason);
    if (!w && why) *why = QStringLiteral("Line %1: ").arg(n) + reason;
    return w;
}
}  // namespace

QStringList scriptlines(const QString &text)
{
    QStringList out;
    // Trailing whitespace is cut and blank lines dropped, while leading spaces are kept. For
    // example, "  q se  \n\n" gives the single line "  q se".
    for (QString l : text.split(u'\n')) {
        while (!l.isEmpty() && l.back().isSpace()) l.chop(1);
        if (!l.trimmed().isEmpty()) out << l;
    }
    return out;
}

std::optional<QStringList> scriptdefine(const QString &name, const QStringList &lines, const QString &descarg,
                                        QString *why)
{
    if (lines.isEmpty()) {
        if (why) *why = QStringLiteral("A script needs at least one command line");
        return std::nullopt;
    }
    const auto n = commandvalue(name.trimmed(), tquote::asneeded, why);
    if (!n) return std::nullopt;
    QStringList out;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const auto l = scriptline(lines.at(k), int(k) + 1, why);
        if (!l) return std::nullopt;
        // the first line is line 1; the server numbers appended lines in steps of 5
        if (k == 0)
            out << QStringLiteral("def scr ") + *n + u' ' + *l + descarg;
        else
            out << QStringLiteral("upd scr ") + *n + u' ' + *l + QStringLiteral(" line=%1").arg(5 * k);
    }
    return out;
}

std::optional<QStringList> scriptupdate(const QString &name, const std::vector<tscriptline> &before,
                                        const QStringList &lines, QString *why)
{
    const auto n = commandvalue(name.trimmed(), tquote::asneeded, why);
    if (!n) return std::nullopt;
    QStringList out;
    // The new lines continue in steps of 5 after the highest old number. An empty script starts at
    // 5.
    const int last = before.empty() ? 0 : before.back().number;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const bool old = size_t(k) < before.size();
        // Lines are compared by position, so an inserted line makes every later line count as
        // changed.
        if (old && before[size_t(k)].command == lines.at(k)) continue;
        // A changed line overwrites its old number. For example, old numbers 1, 5 and 10 with a
        // fourth new line give line=15 for it.
        const int number = old ? before[size_t(k)].number : last + 5 * int(size_t(k) - before.size() + 1);
        const auto l = scriptline(lines.at(k), int(k) + 1, why);
        if (!l) return std::nullopt;
        out << QStringLiteral("upd scr ") + *n + u' ' + *l + QStringLiteral(" line=%1").arg(number);
    }
    // Old lines beyond the new count are deleted by their own numbers.
    for (size_t k = size_t(lines.size()); k < before.size(); ++k)
        out << QStringLiteral("del scr ") + *n + QStringLiteral(" line=%1").arg(before[k].number);
    return out;
}

void Tdefscript_f::addeditor()
{
    // The editor is built only once. Both script dialogs share this.
    if (editor) return;
    QVBoxLayout *col = formcolumn(buttonrow_);
    auto *l = new QLabel(QStringLiteral("Script lines:"), this);
    editor = new QPlainTextEdit(this);
    editor->setObjectName(QStringLiteral("scriptlines"));
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    l->setBuddy(editor);
    col->insertWidget(col->count() - 1, l);
    col->insertWidget(col->count() - 1, editor, 1);
}

void Tdefscript_f::adjust() { addeditor(); }

std::optional<QStringList> Tdefscript_f::commands()
{
    compsetup(3);
    if (composed.isEmpty()) return std::nullopt;
    QString why;
    const auto c = scriptdefine(value(0), scriptlines(editor->toPlainText()), cmdarg, &why);
    if (!c) prompter().msgbox(why, QStringLiteral("Error"));
    return c;
}

bool Tdefscript_f::save() { return savemacro(*this, commands()); }

void Tupdscript_f::adjust()
{
    addeditor();
    before.clear();
    linesread = false;
    editor->clear();
    QString why;
    const auto key = sqlstring(mydata.trimmed(), &why);
    if (!key) {
        prompter().msgbox(why, QStringLiteral("Error"));
        return;
    }
    tgrid g;
    int rc = 0;
    testcmd(QStringLiteral("s"),
            QStringLiteral("select line,command from scripts where name=") + *key + QStringLiteral(" order by line"),
            QString(), QString(), bypassrc, mytserv, g, mytcol, rc);
    // a script without lines is read too: it just has none
    linesread = rc == rc::ok || rc == rc::nomatch;
    // The placeholder tells the user why the editor is empty, and the message shows the server's
    // first answer cell.
    if (!linesread) {
        editor->setPlaceholderText(QStringLiteral("The lines of this script could not be read"));
        prompter().msgbox(QStringLiteral("The lines of script ") + mydata + QStringLiteral(" could not be read: ") +
                              g.cell(0, 0),
                          QStringLiteral("Attention"));
        return;
    }
    QStringList lines;
    for (int r = 0; r < g.rows(); ++r) {
        before.push_back({g.cell(0, r).toInt(), g.cell(1, r)});
        lines << g.cell(1, r);
    }
    editor->setPlainText(lines.join(u'\n'));
}

std::optional<QStringList> Tupdscript_f::commands()
{
    compsetup(3);
    if (composed.isEmpty()) return std::nullopt;
    const QStringList lines = scriptlines(editor->toPlainText());
    QString why;
    QStringList out;
    if (!cmdarg.isEmpty()) out << composed;  // the description
    if (linesread) {
        const auto u = scriptupdate(mydata, before, lines, &why);
        if (!u) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return std::nullopt;
        }
        out << *u;
    } else if (!lines.isEmpty()) {
        // unread lines cannot be updated in place: the script is defined anew, after a yes
        if (!prompter().question(QStringLiteral("The lines of script ") + mydata +
                                     QStringLiteral(" could not be read. Replace all its lines with the lines shown?"),
                                 QStringLiteral("Attention")))
            return std::nullopt;
        const size_t d = fieldof(def, "desc");
        const auto desc =
            addparm(QStringLiteral("desc"), d < fieldcount(def) ? value(d) : QString(), true, false, nullptr, &why);
        const auto n = desc ? commandvalue(mydata.trimmed(), tquote::asneeded, &why) : std::nullopt;
        const auto c = n ? scriptdefine(mydata, lines, *desc, &why) : std::nullopt;
        if (!c) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return std::nullopt;
        }
        // The old script is deleted first, so the define of the same name that follows can
        // succeed.
        out = QStringList{QStringLiteral("del scr ") + *n} + *c;
    }
    return out;
}

// ---------------------------------------------------------------- management class

namespace {
// clang-format off
constexpr tfielddef bucgfields[] = {
    lookup("dest", "Destination", "stgpools", "destination").about("The pool that receives the backup versions"),
    text("verexists", "Versions while the file exists", "verexists").about("Backup versions kept of an existing file (NOLIMIT or 1 to 9999)"),
    text("verdeleted", "Versions after the file is deleted", "verdeleted").about("Backup versions kept of a deleted file (NOLIMIT or 0 to 9999)"),
    text("retextra", "Days extra versions are kept", "retextra").about("Days inactive versions are kept (NOLIMIT or 0 to 9999)"),
    text("retonly", "Days the last version is kept", "retonly").about("Days the only version of a deleted file is kept (NOLIMIT or 0 to 9999)"),
};
constexpr tfielddef arcgfields[] = {
    lookup("dest", "Destination", "stgpools", "destination").about("The pool that receives the archive copies"),
    text("retver", "Retention (days)", "retver").about("Days an archive copy is kept (NOLIMIT or 0 to 30000)"),
};
// Both definitions address the STANDARD copy group of the class given by the three operands, one
// per copy group type.
constexpr tdialogdef bucgdef{.cls = "Tupdmanclas_f", .caption = "Backup copy group", .command = "upd co",
    .operands = "%1 %2 %3", .fixedargs = "standard type=backup", .table = "bu_copygroups",
    .where = "domain_name=%1 and set_name=%2 and class_name=%3 and copygroup_name='STANDARD'", .fields = bucgfields};
constexpr tdialogdef arcgdef{.cls = "Tupdmanclas_f", .caption = "Archive copy group", .command = "upd co",
    .operands = "%1 %2 %3", .fixedargs = "standard type=archive", .table = "ar_copygroups",
    .where = "domain_name=%1 and set_name=%2 and class_name=%3 and copygroup_name='STANDARD'", .fields = arcgfields};
// clang-format on
}  // namespace

QStringList Tupdmanclas_f::tgroup::values() const
{
    QStringList out;
    // One value per control, in control order. A combo gives its item data, so the blank first
    // item gives an empty value.
    for (QWidget *c : controls) {
        if (auto *e = qobject_cast<QLineEdit *>(c))
            out << e->text();
        else if (auto *cb = qobject_cast<QComboBox *>(c))
            out << cb->currentData().toString();
        else
            out << QString();
    }
    return out;
}

void Tupdmanclas_f::tgroup::setvalue(size_t i, const QString &v)
{
    if (auto *e = qobject_cast<QLineEdit *>(controls[i])) {
        e->setText(v);
    } else if (auto *cb = qobject_cast<QComboBox *>(controls[i])) {
        // The combo is searched by item data, ignoring case. An unknown non-empty value is added
        // as its own item so the stored value is shown and kept.
        int at = cb->findData(v.trimmed(), Qt::UserRole, Qt::MatchFixedString);
        if (at < 0 && !v.trimmed().isEmpty()) {
            cb->addItem(v.trimmed(), v.trimmed());
            at = cb->count() - 1;
        }
        cb->setCurrentIndex(at < 0 ? 0 : at);
    }
}

QWidget *Tupdmanclas_f::groupcontrol(tgroup &g, const char *key) const
{
    // controls runs parallel to the definition's fields, so the field's index is also its
    // control's index.
    for (size_t i = 0; g.def && i < g.def->fields.size(); ++i)
        if (qstricmp(g.def->fields[i].key, key) == 0) return g.controls[i];
    return nullptr;
}

void Tupdmanclas_f::buildgroup(tgroup &g, const tdialogdef &d, const QString &title)
{
    const tdialogparms p = parms();
    // The box and its controls are built once. Every call re-reads the copy group and refills
    // them.
    if (!g.box) {
        g.def = &d;
        g.box = new QGroupBox(title, this);
        auto *form = new QFormLayout(g.box);
        for (const tfielddef &f : d.fields) {
            QWidget *c = nullptr;
            if (f.kind == tfieldkind::lookup) {
                auto *cb = new QComboBox(g.box);
                QStringList names;
                filllookup(QString::fromUtf8(f.list), names, mytserv, mytcol, p);
                cb->addItem(QString(), QString());
                for (const QString &s : std::as_const(names)) cb->addItem(s, s);
                c = cb;
            } else {
                c = new QLineEdit(g.box);
            }
            c->setObjectName(QString::fromUtf8(f.key));
            c->setToolTip(QString::fromUtf8(f.help));
            form->addRow(QString::fromUtf8(f.label) + u':', c);
            g.controls.push_back(c);
        }
        QVBoxLayout *col = formcolumn(buttonrow_);
        col->insertWidget(col->count() - 1, g.box);
    }
    g.read.clear();
    // colnum gives, for each field, its column in the answer. A negative number leaves that
    // control untouched.
    const auto st = preloadstatement(d, mytservvers, p);
    int rc = rc::nomatch;
    if (st && !st->statement.isEmpty())
        testcmd(QStringLiteral("s"), st->statement, QString(), QString(), bypassrc, mytserv, g.read, mytcol, rc);
    // The group exists only when a row came back.
    g.exists = st && rc == rc::ok && g.read.rows() > 0;
    for (size_t i = 0; g.exists && i < g.controls.size(); ++i)
        if (st->colnum[i] >= 0) g.setvalue(i, g.read.cell(st->colnum[i], 0));
    // initial is the snapshot that composecommand compares against, so only changed values become
    // arguments.
    g.initial = g.values();
    // a class without this copy group has nothing here to update
    g.box->setEnabled(g.exists);
    g.box->setTitle(g.exists ? title : title + QStringLiteral(" (none)"));
}

void Tupdmanclas_f::adjust()
{
    // Backup is built before archive, so its box sits above the archive box in the column.
    buildgroup(backup, bucgdef, QStringLiteral("Backup copy group"));
    buildgroup(archive, arcgdef, QStringLiteral("Archive copy group"));
}

std::optional<QStringList> Tupdmanclas_f::commands()
{
    compsetup(3);
    if (composed.isEmpty()) return std::nullopt;
    QStringList out;
    // The class's own update is sent only when the generic form produced arguments.
    if (!cmdarg.isEmpty()) out << composed;
    for (tgroup *g : {&backup, &archive}) {
        if (!g->exists) continue;
        QString why;
        const auto c = composecommand(*g->def, mytservvers, g->read, g->values(), parms(), &g->initial, &why);
        if (!c) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return std::nullopt;
        }
        // Warnings are shown but do not stop the run. A group without changed arguments adds no
        // command.
        for (const QString &w : c->warnings) prompter().msgbox(w, QStringLiteral("Error"));
        if (!c->args.isEmpty()) out << c->command;
    }
    return out;
}

bool Tupdmanclas_f::save() { return savemacro(*this, commands()); }

// ---------------------------------------------------------------- the classes

namespace {

template <typename T> std::unique_ptr<Teditform> make(const tdialogdef &d, QWidget *parent)
{
    return std::make_unique<T>(d, parent);
}

struct tdialogclass
{
    const char *cls;
    std::unique_ptr<Teditform> (*make)(const tdialogdef &, QWidget *);
};

const tdialogclass dialogclasses[] = {
    {"Tupdnode_f", make<Tupdnode_f>},       {"Tcopynode_f", make<Tcopynode_f>},   {"Tregnode_f", make<Tregnode_f>},
    {"Tclopted_f", make<Tclopted_f>},       {"Tdefscript_f", make<Tdefscript_f>}, {"Tupdscript_f", make<Tupdscript_f>},
    {"Tupdmanclas_f", make<Tupdmanclas_f>},
};

}  // namespace

std::unique_ptr<Teditform> makedialogclass(const tdialogdef &def, QWidget *parent)
{
    for (const tdialogclass &c : dialogclasses)
        if (qstrcmp(c.cls, def.cls) == 0) return c.make(def, parent);
    return nullptr;
}
