// Settings kept for the viewer's settings windows (X "H"/Z "A", X "Z" with
// "A", "C", "D", "I" and Z "I", "J", "K", X "N"/Z "F", E/B, O/P "A", "B",
// "H") and the mail orders of those windows (U "M", "Q", "S", "W").
#include "settings.h"
#include "config/setrec.h"
#include "core/cp1252.h"
#include "dispatch.h"
#include "health.h"
#include "site.h"
#include <QDir>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace {
// Compared against the text's length in characters before the cp1252 conversion.
constexpr int maxtextbytes = 1024 * 1024;
// Separators between the fields of a web user line; each is two characters, hence the +2 offsets
// in webuserlist().
const QString sep1 = QStringLiteral("\u00a41"), sep2 = QStringLiteral("\u00a42"), sep3 = QStringLiteral("\u00a43");

// answer() sends the text as a single-field row with rc ok; refused() and failed() send no body,
// only the reason as a note.
treply answer(const QString &text) { return {rc::ok, encoderow({text}), {}}; }
treply refused(const QString &why) { return {rc::refused, {}, why}; }
treply failed(const QString &why) { return {rc::failed, {}, why}; }

// The settings record used while none is stored, or while the stored one has the wrong size.
tsetrec defaultsetrec()
{
    tsetrec r;
    // alerts for all three message types, at most one mail an hour of each
    r.setint(setel::msgtypes, 17);
    for (int i : {1, 15, 16}) r.setint(i, 60);
    const std::pair<int, int> limits[] = {{2, 90},  {3, 80},   {4, 48},  {5, 3},     {6, 50},  {7, 90},
                                          {8, 10},  {9, 1580}, {12, 98}, {13, 1581}, {14, 90}, {17, 25},
                                          {18, 60}, {20, 10},  {21, 90}, {61, 3}};
    for (auto [i, v] : limits) r.setint(i, v);
    // Each of the 30 report-hour elements gets 6.
    for (int s = 0; s < 30; ++s) r.setint(setel::reporthourfirst + s, 6);
    r.setint(setel::consolidatedhour, 7);
    r.setstr(setel::reportfolder, QStringLiteral("reports\\"));
    // Times are fractions of a day: 0.5/24 of a day is 30 minutes.
    r.setdt(setel::historytime, 0.5 / 24);  // 00:30
    return r;
}

// A block item, or its default when none is kept yet: zeros, but for the
// check records thresholds to start from (every check off).
QByteArray storedblock(tstore &store, int server, const QString &item, int size)
{
    const std::optional<QByteArray> b = store.readitem(server, item);
    // A stored item is used only when its size matches exactly; a short or long file yields the
    // defaults instead.
    if (b && b->size() == size) return *b;
    if (item == settingsitems::checks) {
        tattrec r;
        r[0].setlimit(90);  // DB usage, percent
        r[1].setlimit(90);  // log usage, percent
        r[4].setlimit(30);  // sessions waiting, minutes
        return encodeattrec(r);
    }
    return QByteArray(size, '\0');
}

QString storedtext(tstore &store, int server, const QString &item)
{
    const std::optional<QByteArray> b = store.readitem(server, item);
    // A missing item reads as empty text.
    return b ? fromcp1252(*b) : QString();
}

treply storetext(tcall &c, int server, const QString &item, const QString &text)
{
    // On success the answer is a single empty field.
    if (text.size() > maxtextbytes) return refused(QStringLiteral("text too long"));
    QString why;
    if (!c.site.store().writeitem(server, item, tocp1252(text), &why)) return failed(why);
    return answer(QString());
}

QStringList lines(const QString &text)
{
    QString t = text;
    // CRLF and LF both end a line; a lone CR stays inside its line. Empty text gives one empty
    // line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(u'\n');
}

bool hascontrol(const QString &s)
{
    for (QChar ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) return true;
    return false;
}

// Used on mail header values: control characters become spaces, so "a\r\nBcc: x" becomes "a  Bcc:
// x" and cannot add a header line.
QString oneline(QString s)
{
    for (QChar &ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) ch = u' ';
    return s.trimmed();
}

QString servername(tcall &c, int slot)
{
    const std::optional<tservrec> r = c.site.record(slot);
    // An unused or unreadable slot gives an empty name; callers skip those slots.
    return r && r->inuse ? r->con[conname].toUpper() : QString();
}

// What the relay setting says; no relay is contacted by the stand-in.
QString relaynote(const tsetrec &set)
{
    const QString relay = set.str(setel::smtpserver).trimmed();
    // A relay setting of three characters or fewer counts as unset; the port comes from integer
    // element 17.
    if (relay.size() <= 3) return QStringLiteral("no SMTP server set");
    return QStringLiteral("for SMTP server %1 port %2").arg(relay).arg(set.intv(17));
}

// One report mail for a group; false when the group has nobody to send to.
bool reportmail(tcall &c, const tsetrec &set, const tdreprecitem &g, int group, const QStringList &servers,
                const QString &extrarecv, bool consolidated, int *written, QString *why)
{
    QStringList to;
    // The group's own recipients come first, then the extra ones. A single bad address logs the
    // group as not sent and sends nothing for it.
    for (const QString &t : {g.recv(), extrarecv}) {
        if (t.trimmed().isEmpty()) continue;
        QString bad;
        const auto a = mailaddresses(t, &bad);
        if (!a) {
            appendmaillog(c.site.store(), QDateTime::currentDateTime(), servers.join(u','),
                          QStringLiteral("Report group %1 not sent: %2").arg(group + 1).arg(bad));
            return false;
        }
        to += *a;
    }
    // Duplicates across both lists are removed; with nobody left, no mail is written.
    to.removeDuplicates();
    if (to.isEmpty()) return false;
    const QDateTime now = QDateTime::currentDateTime();
    QString body;
    body += (consolidated ? QStringLiteral("Consolidated report for ") : QStringLiteral("Daily report for "));
    body += servers.join(QStringLiteral(", ")) + QStringLiteral(", ") + now.toString(Qt::ISODate) + u'\n';
    if (!g.comment().isEmpty()) body += QStringLiteral("Group %1 (%2)\n").arg(group + 1).arg(g.comment());
    body += u'\n';
    const auto &opts = dailyrepopts();
    // A consolidated report uses only the first consolidatedrepopts options of the list.
    const int n = consolidated ? consolidatedrepopts : int(opts.size());
    for (int i = 0; i < n; ++i) {
        const tdrepopt &o = opts[i];
        // Section headers always appear; an option line appears only when the group has that
        // option set.
        if (o.header)
            body += u'\n' + QString::fromUtf8(o.text) + u'\n';
        else if (g.bol(o.opt))
            body += QStringLiteral("  ") + QString::fromUtf8(o.text) + u'\n';
    }
    tmail m{fromaddress(set), to,
            (consolidated ? QStringLiteral("Consolidated report ") : QStringLiteral("Daily report ")) +
                servers.join(QStringLiteral(", ")),
            body};
    // writemail() returns an empty path on failure and has already set why.
    if (writemail(c.site.store(), m, now, why).isEmpty()) return false;
    appendmaillog(c.site.store(), now, servers.join(u','),
                  QStringLiteral("Report group %1 to %2 (%3)").arg(group + 1).arg(to.join(u',')).arg(relaynote(set)));
    // Only mails that were actually written are counted.
    ++*written;
    return true;
}

}  // namespace

// Decodes the stored record, or the default one when none of the right size is stored.
std::optional<tsetrec> currentsetrec(tstore &store) { return tsetrec::decode(storedsetrec(store)); }

// ---- kept records -----------------------------------------------------------

QByteArray storedsetrec(tstore &store)
{
    const std::optional<QByteArray> b = store.readitem(-1, settingsitems::setrec);
    if (b && b->size() == tsetrec::size) return *b;
    return defaultsetrec().encode();
}

QString smtppassword(tstore &store)
{
    const std::optional<QByteArray> b = store.readitem(-1, settingsitems::smtppassword);
    // The stored bytes are unsealed before they are decoded; a missing item gives an empty
    // password.
    return b ? fromcp1252(store.unseal(*b)) : QString();
}

// ---- web users --------------------------------------------------------------

QString hashwebpassword(const QString &password, const QByteArray &salt)
{
    QByteArray s = salt;
    // An empty salt means a new hash: 16 bytes from the system generator. Passing the stored salt
    // instead reproduces the stored hash, which is how a password is checked.
    if (s.isEmpty()) {
        s.resize(16);
        for (char &ch : s) ch = char(QRandomGenerator::system()->bounded(256));
    }
    // PBKDF2 with SHA-256, 20000 iterations and a 32-byte key; the result is webhashtag, 32 hex
    // digits of salt, '$' and 64 hex digits of key.
    const QByteArray key =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), s, 20000, 32);
    return webhashtag + QString::fromLatin1(s.toHex()) + u'$' + QString::fromLatin1(key.toHex());
}

namespace {
std::optional<QByteArray> saltof(const QString &stored)
{
    // Only the complete hashed form with lowercase hex matches; the capture is the 16-byte salt.
    static const QRegularExpression form(QStringLiteral("^\\{PBKDF2\\}([0-9a-f]{32})\\$[0-9a-f]{64}$"));
    const auto m = form.match(stored);
    if (!m.hasMatch()) return std::nullopt;
    return QByteArray::fromHex(m.captured(1).toLatin1());
}
}  // namespace

bool webpasswordok(const QString &stored, const QString &password)
{
    const auto salt = saltof(stored);
    // The whole string is compared, so any stored value that is not in the hashed form never
    // matches.
    return salt && hashwebpassword(password, *salt) == stored;
}

std::optional<QString> webuserlist(const QString &typed, QString *why)
{
    static const QRegularExpression userform(QStringLiteral("^[A-Z0-9_.@-]{1,64}$"));
    static const QRegularExpression servform(QStringLiteral("^[A-Z0-9_.-]{1,64}$"));
    QStringList out;
    for (const QString &line : lines(typed)) {
        if (line.trimmed().isEmpty()) continue;
        // The three separators must appear in order on the line, or it is refused.
        const int a = line.indexOf(sep1), b = line.indexOf(sep2), c = line.indexOf(sep3);
        if (a < 0 || b < a || c < b) {
            if (why) *why = QStringLiteral("not a web user line");
            return std::nullopt;
        }
        const QString user = line.left(a).trimmed().toUpper();
        // The password is taken untrimmed; user and server are trimmed and uppercased before they
        // are checked.
        const QString pw = line.mid(a + 2, b - a - 2);
        const QString serv = line.mid(b + 2, c - b - 2).trimmed().toUpper();
        const QString domains = line.mid(c + 2).trimmed();
        if (!userform.match(user).hasMatch() || !servform.match(serv).hasMatch() || hascontrol(domains) ||
            domains.contains(u'\u00a4') || pw.isEmpty() || hascontrol(pw)) {
            if (why) *why = QStringLiteral("web user %1: a field holds characters it cannot have").arg(user);
            return std::nullopt;
        }
        // Users are compared after uppercasing, so "ann" and "ANN" count as the same user twice.
        for (const QString &l : out)
            if (l.startsWith(user + sep1)) {
                if (why) *why = QStringLiteral("web user %1 twice").arg(user);
                return std::nullopt;
            }
        // A password already in hashed form is kept as it is, so a list read back and stored again
        // keeps its hashes; any other text is hashed here.
        out << user + sep1 + (saltof(pw) ? pw : hashwebpassword(pw)) + sep2 + serv + sep3 + domains;
    }
    // Lines are joined with CRLF; empty input gives an empty list.
    return out.join(QStringLiteral("\r\n"));
}

// ---- mail -------------------------------------------------------------------

QString outboxpath(const tstore &store) { return store.datadir() + QStringLiteral("/outbox"); }

QString fromaddress(const tsetrec &set)
{
    QString why;
    const auto a = mailaddresses(set.str(setel::fromaddress), &why);
    // The configured address is used only when it is exactly one valid address; otherwise a fixed
    // fallback is used.
    return a && a->size() == 1 ? a->first() : QStringLiteral("korvala-collector@localhost");
}

std::optional<QStringList> mailaddresses(const QString &text, QString *why)
{
    static const QRegularExpression addr(QStringLiteral("^[A-Za-z0-9._%+'=-]{1,64}@[A-Za-z0-9.-]{1,253}$"));
    QString t = text;
    // Semicolons and commas both separate addresses, and empty parts are skipped, so "a@x; b@y,"
    // gives two addresses.
    t.replace(u';', u',');
    QStringList out;
    for (const QString &part : t.split(u',')) {
        const QString a = part.trimmed();
        if (a.isEmpty()) continue;
        // One bad part rejects the whole text.
        if (!addr.match(a).hasMatch()) {
            if (why) *why = QStringLiteral("not a mail address: %1").arg(oneline(a).left(80));
            return std::nullopt;
        }
        out << a;
    }
    if (out.isEmpty()) {
        if (why) *why = QStringLiteral("no mail address");
        return std::nullopt;
    }
    return out;
}

QString writemail(tstore &store, const tmail &mail, const QDateTime &when, QString *why)
{
    QByteArray m;
    auto header = [&](const char *name, const QString &value) {
        m += name;
        m += ": ";
        m += oneline(value).toUtf8();
        m += "\r\n";
    };
    header("From", mail.from);
    header("To", mail.to.join(QStringLiteral(", ")));
    // a subject outside ASCII travels as an encoded word
    const QString subject = oneline(mail.subject);
    // A subject made only of ASCII goes out as it is; any other subject becomes one UTF-8 base64
    // encoded word.
    bool ascii = true;
    for (QChar ch : subject) ascii = ascii && ch.unicode() < 0x80;
    m += "Subject: ";
    m += ascii ? subject.toLatin1() : "=?UTF-8?B?" + subject.toUtf8().toBase64() + "?=";
    m += "\r\n";
    header("Date", when.toString(Qt::RFC2822Date));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    header("Message-ID", u'<' + id + QStringLiteral("@korvala-collector>"));
    m += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    QString body = mail.body;
    // Line ends are made CRLF throughout: CRLF is first reduced to LF so existing pairs are not
    // doubled.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m += body.replace(u'\n', QStringLiteral("\r\n")).toUtf8();
    if (!m.endsWith("\r\n")) m += "\r\n";
    const QString folder = outboxpath(store);
    // The outbox folder is created as needed.
    if (!QDir().mkpath(folder)) {
        if (why) *why = QStringLiteral("cannot make the outbox folder");
        return {};
    }
    // Name from the time to the millisecond plus the first 8 characters of the message id, so two
    // mails written in the same millisecond still get different files.
    const QString file =
        folder + u'/' + when.toString(QStringLiteral("yyyyMMdd-hhmmsszzz-")) + id.left(8) + QStringLiteral(".eml");
    // An empty path tells the caller the write failed, with why set.
    if (!tstore::writeatomic(file, m, why)) return {};
    return file;
}

// ---- handlers ---------------------------------------------------------------

treply handle_readsettings(tcall &c)
{
    // kept with the mail password blank: nothing to blank here
    return {rc::ok, storedsetrec(c.site.store()), {}};
}

treply handle_storesettings(tcall &c)
{
    QString why;
    // A record that does not decode is answered as a bad request.
    std::optional<tsetrec> rec = tsetrec::decode(c.d.zpayload, &why);
    if (!rec) return {rc::badrequest, {}, why};
    tstore &store = c.site.store();
    // a record sent back with the password blank keeps the one kept
    const QString pw = rec->str(setel::smtppassword);
    // A non-empty password is stored sealed in its own item and blanked in the record; an empty
    // one leaves the stored password as it was.
    if (!pw.isEmpty()) {
        if (!store.writeitem(-1, settingsitems::smtppassword, store.seal(tocp1252(pw)), &why)) return failed(why);
        rec->setstr(setel::smtppassword, QString());
    }
    QByteArray bytes = rec->encode();
    // no trace of the password's characters stays in the field
    std::memset(bytes.data() + setel::smtppassword * (setstrlen + 1), 0, setstrlen + 1);
    if (!store.writeitem(-1, settingsitems::setrec, bytes, &why)) return failed(why);
    return {rc::ok, {}, QStringLiteral("global settings stored")};
}

treply handle_readsetblock(tcall &c)
{
    const QString which = c.d.req.p2;
    tstore &store = c.site.store();
    if (which == u"A") {
        // Under "A" only the one item name is served, and a missing item gives an empty body.
        if (c.d.req.p3 != settingsitems::specmsgrecv) return refused(QStringLiteral("not a file kept here"));
        return {rc::ok, store.readitem(-1, settingsitems::specmsgrecv).value_or(QByteArray()), {}};
    }
    if (which == u"C") return {rc::ok, storedblock(store, -1, settingsitems::dailygroups, dreprecsize), {}};
    if (which == u"I") return {rc::ok, storedblock(store, -1, settingsitems::consgroups, dreprecsize), {}};
    if (which == u"D") return {rc::ok, storedblock(store, -1, settingsitems::checks, attrecsize), {}};
    return {rc::unknownkind, {}, QStringLiteral("block not kept here")};
}

treply handle_storesetblock(tcall &c)
{
    const QString item = c.d.zsub == 'I'   ? settingsitems::dailygroups
                         : c.d.zsub == 'K' ? settingsitems::consgroups
                                           : settingsitems::checks;
    const int size = c.d.zsub == 'J' ? attrecsize : dreprecsize;
    // A payload of the wrong size is refused before anything is written.
    if (c.d.zpayload.size() != size)
        return {rc::badrequest, {}, QStringLiteral("%1 bytes, not %2").arg(c.d.zpayload.size()).arg(size)};
    QString why;
    if (!c.site.store().writeitem(-1, item, c.d.zpayload, &why)) return failed(why);
    return {rc::ok, {}, item + QStringLiteral(" stored")};
}

treply handle_readlocset(tcall &c)
{
    return {rc::ok, storedblock(c.site.store(), c.server, settingsitems::locset, tlocsetrec::size), {}};
}

treply handle_storelocset(tcall &c)
{
    // the record belongs to the server the header names (checked as the
    // upload's server before this runs)
    const int slot = c.head.servnum;
    if (servername(c, slot).isEmpty()) return refused(QStringLiteral("no server at that index"));
    if (c.d.zpayload.size() != tlocsetrec::size) return {rc::badrequest, {}, QStringLiteral("not a server's settings")};
    c.server = slot;
    QString why;
    if (!c.site.store().writeitem(slot, settingsitems::locset, c.d.zpayload, &why)) return failed(why);
    return {rc::ok, {}, QStringLiteral("settings of slot %1 stored").arg(slot)};
}

treply handle_readfilter(tcall &c) { return answer(storedtext(c.site.store(), -1, settingsitems::msgfilter)); }

treply handle_storefilter(tcall &c)
{
    // A line is a letter A to E followed by 1 to 40 non-control characters; one bad line refuses
    // the whole filter.
    static const QRegularExpression form(QStringLiteral("^[A-E][^\\x00-\\x1f\\x7f]{1,40}$"));
    QStringList kept;
    for (const QString &l : lines(c.d.req.p1)) {
        if (l.isEmpty()) continue;
        if (!form.match(l).hasMatch()) return refused(QStringLiteral("not a filter line"));
        kept << l;
    }
    return storetext(c, -1, settingsitems::msgfilter, kept.join(QStringLiteral("\r\n")));
}

treply handle_readsetitem(tcall &c)
{
    tstore &store = c.site.store();
    // The first character of p1 picks the item: A is the excluded nodes of the call's server, B
    // the web users shared by all servers.
    switch (c.d.req.p1.at(0).toLatin1()) {
    case 'A': return answer(storedtext(store, c.server, settingsitems::excludednodes));
    case 'B': return answer(storedtext(store, -1, settingsitems::webusers));
    }
    return {rc::unknownkind, {}, QStringLiteral("item not kept here")};
}

treply handle_storesetitem(tcall &c)
{
    const QString text = c.d.req.p2;
    switch (c.d.req.p1.at(0).toLatin1()) {
    case 'A': {
        // node names or patterns with one "*" at either end, one a line
        static const QRegularExpression node(QStringLiteral("^\\*?[A-Za-z0-9_.&+:-]{1,64}\\*?$"));
        QStringList kept;
        for (const QString &l : lines(text)) {
            const QString n = l.trimmed();
            if (n.isEmpty()) continue;
            if (!node.match(n).hasMatch()) return refused(QStringLiteral("not a node name or pattern"));
            kept << n;
        }
        return storetext(c, c.server, settingsitems::excludednodes, kept.join(QStringLiteral("\r\n")));
    }
    case 'B': {
        QString why;
        const std::optional<QString> list = webuserlist(text, &why);
        if (!list) return refused(why);
        return storetext(c, -1, settingsitems::webusers, *list);
    }
    case 'H':
        // H text may hold anything but NUL.
        if (text.contains(QChar(0))) return refused(QStringLiteral("not a text"));
        return storetext(c, -1, settingsitems::specmsgrecv, text);
    }
    return {rc::unknownkind, {}, QStringLiteral("item not kept here")};
}

treply handle_mailorder(tcall &c)
{
    tstore &store = c.site.store();
    const std::optional<tsetrec> set = currentsetrec(store);
    if (!set) return failed(QStringLiteral("no global settings"));
    const char order = c.d.req.p1.at(0).toLatin1();
    QString why;
    // M writes one test mail to the addresses in p2 and reports the file it went to.
    if (order == 'M') {
        const auto to = mailaddresses(c.d.req.p2, &why);
        if (!to) return refused(why);
        const QDateTime now = QDateTime::currentDateTime();
        tmail m{fromaddress(*set), *to, QStringLiteral("Test mail from the collector"),
                QStringLiteral("This is a test mail sent from the collector's global settings (%1).\n")
                    .arg(relaynote(*set))};
        const QString file = writemail(store, m, now, &why);
        if (file.isEmpty()) return failed(why);
        appendmaillog(store, now, QString(),
                      QStringLiteral("Test mail to %1 (%2)").arg(to->join(u','), relaynote(*set)));
        return answer(QStringLiteral("Test mail to %1 placed in the outbox as %2 (%3)")
                          .arg(to->join(u','), QFileInfo(file).fileName(), relaynote(*set)));
    }
    int written = 0;
    // W sends a consolidated mail per active group, naming every used slot from 0 to 30 that the
    // group has flagged.
    if (order == 'W') {
        const std::optional<tdreprec> groups =
            decodedreprec(storedblock(store, -1, settingsitems::consgroups, dreprecsize));
        for (int g = 0; g < drepgroups; ++g) {
            const tdreprecitem &grp = (*groups)[g];
            if (!grp.active()) continue;
            QStringList servers;
            for (int s = 0; s <= 30; ++s)
                if (grp.bol(tdreprecitem::serverflagfirst + s))
                    if (const QString n = servername(c, s); !n.isEmpty()) servers << n;
            if (!servers.isEmpty()) reportmail(c, *set, grp, g, servers, QString(), true, &written, &why);
        }
    } else {
        const std::optional<tdreprec> groups =
            decodedreprec(storedblock(store, -1, settingsitems::dailygroups, dreprecsize));
        // Otherwise daily mails go out per used server slot, and for S only for the call's server;
        // each active group also mails that server's own recipients for the group.
        for (int s = 0; s < servtableslots; ++s) {
            if (order == 'S' && s != c.server) continue;
            const QString name = servername(c, s);
            if (name.isEmpty()) continue;
            const std::optional<tlocsetrec> loc =
                tlocsetrec::decode(storedblock(store, s, settingsitems::locset, tlocsetrec::size));
            for (int g = 0; g < drepgroups; ++g)
                if ((*groups)[g].active())
                    reportmail(c, *set, (*groups)[g], g, {name}, loc->recv(g), false, &written, &why);
        }
    }
    // Failure is reported only when no mail was written and a reason was set; a partial run
    // reports its count.
    if (!why.isEmpty() && written == 0) return failed(why);
    return answer(QStringLiteral("%1 report mail(s) placed in the outbox").arg(written));
}
