/*
 * Runs a simulated collector site inside the test process, keeping its data in a temporary folder.
 * start creates demo servers with seed 7, registers them with a new site, loads the site and
 * starts the service on a free loopback port with its log discarded. restart rebuilds the site
 * from the data already on disk and moves the viewer's slot 0 to the new port. viewerlogon fills
 * the viewer's globals with this collector's port, so it needs a successful start first; run skips
 * the service and queries a simulated server directly.
 */
#include "common/democollector.h"
#include "collector/demo.h"
#include "collector/health.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "common/temphome.h"
#include "core/folders.h"
#include "core/globmod.h"
#include "core/localzone.h"
#include "core/servers.h"
#include <QDir>
#include <QHostAddress>
#include <QTemporaryDir>

tdemocollector::tdemocollector() : dir_(std::make_unique<QTemporaryDir>()) { pinlocaltimezone(); }

tdemocollector::~tdemocollector()
{
    // The health checker was built over *site_, so it goes first; the service is then stopped
    // while the site still exists.
    health_.reset();
    if (service_) service_->stop();
}

void tdemocollector::stop()
{
    if (service_) service_->stop();
}

QString tdemocollector::datadir() const { return dir_->path(); }

void tdemocollector::checkhealth()
{
    // Built on first use over the current site; restart drops it so the next check uses the new
    // site.
    if (!health_) health_ = std::make_unique<thealth>(*site_);
    health_->check();
}

bool tdemocollector::start(QString *why)
{
    site_ = std::make_unique<tsite>(dir_->path(),
                                    [](const QString &path, QString *w) { return tsimserver::open(path, w); });
    // An empty result means creation failed, with why already filled in.
    std::vector<tdemoserver> demo = createdemo(dir_->path(), 7, why);
    if (demo.empty() || !site_->adddemo(demo, why) || !site_->load(why)) return false;
    service_ = std::make_unique<tservice>(*site_);
    service_->setlogsink([](const QString &) {});
    // Port 0 lets the system choose a free port, which port() then reports.
    return service_->start(QHostAddress::LocalHost, 0, why);
}

bool tdemocollector::restart(QString *why)
{
    // The health checker and service both hold the old site, so they are released before it is
    // replaced.
    health_.reset();
    if (service_) service_->stop();
    service_.reset();
    site_ = std::make_unique<tsite>(dir_->path(),
                                    [](const QString &path, QString *w) { return tsimserver::open(path, w); });
    // load without adddemo reads the site back from the folder rather than making it anew.
    if (!site_->load(why)) return false;
    service_ = std::make_unique<tservice>(*site_);
    service_->setlogsink([](const QString &) {});
    if (!service_->start(QHostAddress::LocalHost, 0, why)) return false;
    // Port 0 usually yields a different port, so slot 0, set by viewerlogon, must follow it.
    glob().colarr[0].port = port();
    return true;
}

quint16 tdemocollector::port() const { return service_ ? service_->port() : 0; }

QStringList tdemocollector::run(const QString &server, const QString &text)
{
    QStringList out;
    const std::optional<int> slot = site_->findserver(server);
    if (!slot) return out;
    // The prefix test is case-sensitive: "Select ..." is run as a command under the demo
    // administrator.
    const tsimresult r = text.startsWith(u"select") ? site_->sim(*slot)->select(text)
                                                    : site_->sim(*slot)->command(text, QString::fromLatin1(demoadmin));
    for (int i = 0; i < r.rows.rows(); ++i) out << r.rows.cell(0, i);
    return out;
}

QStringList tdemocollector::viewerlogon(const QString &home)
{
    usetemphome(home);
    initfolders();
    QDir().mkpath(userdir());
    resetglob();
    tglobals &g = glob();
    g.colarr[0].inuse = true;
    g.colarr[0].host = QStringLiteral("127.0.0.1");
    g.colarr[0].port = port();
    g.colarr[0].name = QStringLiteral("Demo");
    g.curcol = 0;
    g.curadmin = QStringLiteral("ADMIN");
    g.curpasswd = QStringLiteral("korvala");
    // An empty list tells the caller the logon failed.
    if (!fetchservertable(0)) return {};
    refreshservlist();
    installserverversionhook();
    QStringList names;
    for (const auto &s : serversinuse(0)) names << s.first;
    return names;
}
