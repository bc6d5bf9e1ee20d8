#include "verscheck.h"
#include "core/colarr.h"
#include "core/debuglog.h"
#include "core/globmod.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/version.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtEndian>

namespace {
const QString latesttext = QStringLiteral("You have the latest level installed, there is no need to upgrade.");
const QString upgradecollector = QStringLiteral("We suggest that you upgrade your collector code.");
const QString upgradeviewer = QStringLiteral("We suggest that you upgrade your viewer code.");
const QString installed = QStringLiteral("Current version installed : ");
const QString available = QStringLiteral("Available version : ");
constexpr qint64 maxinfobytes = 64 * 1024;  // a few lines are expected

std::optional<int> number(const QString &s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString datetext(const QDate &d) { return QLocale::c().toString(d, QStringLiteral("d MMM yyyy")); }

bool httpsaddress(const QUrl &u)
{
    return u.isValid() && u.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 &&
           !u.host().isEmpty();
}

class thttpssource : public tversionsource
{
public:
    explicit thttpssource(int timeoutms) : timeoutms_(timeoutms) {}
    tfetched fetch(const QString &address) override
    {
        const QUrl url(address.trimmed());
        if (!httpsaddress(url)) return {false, {}, QStringLiteral("only https:// addresses are accepted")};
        QNetworkAccessManager nam;
        QNetworkRequest req(url);
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        req.setTransferTimeout(timeoutms_);
        QNetworkReply *reply = nam.get(req);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 got, qint64) {
            if (got > maxinfobytes) reply->abort();
        });
        if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
        tfetched out;
        if (reply->error() != QNetworkReply::NoError) {
            out.error = reply->errorString();
        } else {
            const QByteArray body = reply->read(maxinfobytes + 1);
            if (body.size() > maxinfobytes)
                out.error = QStringLiteral("the answer is larger than expected");
            else {
                out.ok = true;
                out.text = QString::fromUtf8(body);
            }
        }
        reply->deleteLater();
        return out;
    }

private:
    int timeoutms_;
};

double nowdays()
{
    return double(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(QDateTime::currentDateTime())) / 86400000.0;
}

QPointer<Tverscheck_f> &openwindow()
{
    static QPointer<Tverscheck_f> w;
    return w;
}
}  // namespace

std::optional<tversioninfo> parseversioninfo(const QString &text)
{
    std::optional<int> dd, mm, yy;
    tversioninfo out;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        const auto eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        const QString name = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1).trimmed();
        if (name == u"DD")
            dd = number(value);
        else if (name == u"MM")
            mm = number(value);
        else if (name == u"YY")
            yy = number(value);
        else if (name == u"COL")
            out.col = value;
        else if (name == u"VIEW")
            out.view = value;
    }
    if (!dd || !mm || !yy || *yy < 0) return std::nullopt;
    out.date = QDate(*yy < 100 ? 2000 + *yy : *yy, *mm, *dd);
    if (!out.date.isValid()) return std::nullopt;
    return out;
}

std::array<long long, 4> versionparts(const QString &v)
{
    std::array<long long, 4> p{};
    const QStringList parts = v.trimmed().split(u'.');
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const long long n = parts.at(i).trimmed().toLongLong(&ok);
        p[size_t(i)] = ok && n >= 0 ? n : 0;
    }
    return p;
}

int compareversions(const QString &a, const QString &b)
{
    const auto x = versionparts(a), y = versionparts(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

std::unique_ptr<tversionsource> httpsversionsource(int timeoutms) { return std::make_unique<thttpssource>(timeoutms); }

tcheckresult checkfornew(const QString &address, tversionsource &source,
                         const std::vector<tcollectorversion> &collectors, const QString &viewerversion)
{
    logline(QStringLiteral("starting checkfornew"));
    tcheckresult r;
    r.lines << QStringLiteral("Connecting...");
    if (address.trimmed().isEmpty()) {
        r.lines << QStringLiteral("No address is set for the version information (setting ") + versioncheckurlvalue +
                       QStringLiteral(")");
        return r;
    }
    const tfetched got = source.fetch(address);
    if (!got.ok) {
        r.lines << QStringLiteral("No connection") << QStringLiteral("Connection exception: ") + got.error;
        return r;
    }
    const auto info = parseversioninfo(got.text);
    if (!info) {
        r.lines << QStringLiteral("Some error in receiving data");
        return r;
    }
    r.lines << QStringLiteral("Data received") << QString();
    const QString date = datetext(info->date);
    r.lines << available + info->col + QStringLiteral(" (") + date + u')';
    for (const tcollectorversion &c : collectors) {
        r.lines << QStringLiteral("--------------- ") + c.name + QStringLiteral(" ---------------");
        if (!c.online) {
            r.lines << QStringLiteral("Not online and cannot be checked");
            continue;
        }
        if (c.version.isEmpty()) {
            r.lines << QStringLiteral("No connection");
            continue;
        }
        r.lines << installed + c.version;
        if (compareversions(c.version, info->col) >= 0) {
            r.lines << latesttext;
        } else {
            r.lines << upgradecollector;
            r.show = true;
        }
    }
    r.lines << QString() << installed + viewerversion << available + info->view + QStringLiteral(" (") + date + u')';
    if (compareversions(viewerversion, info->view) < 0) {
        r.lines << upgradeviewer;
        r.show = true;
    } else {
        r.lines << latesttext;
    }
    return r;
}

std::vector<tcollectorversion> collectorsinuse()
{
    std::vector<tcollectorversion> out;
    for (int slot = 0; slot < userslots; ++slot) {
        const tcolrec &c = glob().colarr[size_t(slot)];
        if (!c.inuse) continue;
        tcollectorversion v{c.name, c.online, {}};
        if (c.online) {
            tgrid reply;
            int rc = rc::noconnect;
            const int rows = testcmd(QStringLiteral("O"), QStringLiteral("L"), {}, {}, bypassrc, QString(), reply,
                                     slot, rc, nullptr, 10);
            if (rows > 0 && rc == 0) v.version = reply.cell(0, 0);
        }
        out.push_back(v);
    }
    return out;
}

Tverscheck_f::Tverscheck_f(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tverscheck_f"));
    setWindowTitle(QStringLiteral("Version checking"));
    setModal(true);
    resize(560, 420);
    auto *lay = new QVBoxLayout(this);
    report = new QPlainTextEdit(this);
    report->setReadOnly(true);
    lay->addWidget(report, 1);
    autocheck = new QCheckBox(QStringLiteral("Do this check automatically every 4 weeks"), this);
    autocheck->setChecked(glob().autoverscheck);
    autocheck->setProperty("hint", QStringLiteral("#190001"));
    lay->addWidget(autocheck);
    // the pages are settings too, and only https ones are opened
    const auto link = [this, lay](const QString &caption, const QString &value) {
        const QString url = registry().isopen() ? registry().readstring(value, QString()) : QString();
        if (!httpsaddress(QUrl(url))) return;
        auto *l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), caption), this);
        l->setTextFormat(Qt::RichText);
        l->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(l, &QLabel::linkActivated, this, [](const QString &u) { QDesktopServices::openUrl(QUrl(u)); });
        lay->addWidget(l);
    };
    link(QStringLiteral("Download page"), QStringLiteral("downloadurl"));
    link(QStringLiteral("Change history"), QStringLiteral("historyurl"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    lay->addWidget(buttons);
    openwindow() = this;
}

Tverscheck_f::~Tverscheck_f() = default;

bool Tverscheck_f::check(tversionsource *source)
{
    std::unique_ptr<tversionsource> own;
    if (!source) {
        own = httpsversionsource();
        source = own.get();
    }
    report->setPlainText(QStringLiteral("Connecting..."));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString address = registry().isopen() ? registry().readstring(versioncheckurlvalue, QString()) : QString();
    const tcheckresult r = checkfornew(address, *source, collectorsinuse(), fileversion());
    report->setPlainText(r.lines.join(u'\n'));
    return r.show;
}

void Tverscheck_f::done(int r)
{
    glob().autoverscheck = autocheck->isChecked();
    if (registry().isopen()) registry().writebool(regval::autoverscheck, glob().autoverscheck);
    QDialog::done(r);
}

void autoversioncheck(QWidget *parent)
{
    tglobals &g = glob();
    if (!g.autoverscheck || openwindow()) return;
    const double now = nowdays();
    if (now - g.lastautoverscheck <= autocheckdays) return;
    g.lastautoverscheck = now;
    if (registry().isopen()) {
        QByteArray b(8, '\0');
        qToLittleEndian<double>(now, b.data());
        registry().writebinary(regval::lastautoverscheck, b);
    }
    Tverscheck_f w(parent);
    if (w.check()) w.exec();
}
