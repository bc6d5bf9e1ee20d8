// Any bytes as a request to the collector: header, body decoding, then the
// kind table and the handlers' own checks, against a scratch data folder.
#include "collector/dispatch.h"
#include "collector/site.h"
#include "core/protocol.h"
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {
class tquietserver : public tsimserver
{
public:
    QString name() const override { return QStringLiteral("ALPHA"); }
    int version() const override { return 817; }
    bool os390() const override { return false; }
    int checkadmin(const QString &admin, const QString &passwd) override
    {
        if (admin != u"ADMIN") return 53;
        return passwd == u"pw" ? 0 : 137;
    }
    bool hassystem(const QString &admin) override { return admin == u"ADMIN"; }
    tsimresult select(const QString &sql) override
    {
        tsimresult r;
        r.rows.appendrow({sql.left(10)});
        return r;
    }
    tsimresult command(const QString &cmd, const QString &) override { return select(cmd); }
    void tick(const QDateTime &) override {}
};

struct tscratch
{
    QTemporaryDir dir;
    tsite site{dir.path()};
    tscratch()
    {
        site.adddemo({tdemoserver{QStringLiteral("ALPHA"), 817, false, QStringLiteral("alpha.db"), {}}});
        site.attach(0, std::make_shared<tquietserver>());
        // uploads get past the logon guard so that their own checks run
        site.notelogon(QHostAddress::LocalHost);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static tscratch scratch;
    if (size < size_t(sockheadsize)) return 0;
    const tsockhead head = tsockhead::frombytes(reinterpret_cast<const char *>(data));
    const QByteArray body(reinterpret_cast<const char *>(data) + sockheadsize, qsizetype(size - sockheadsize));
    // the service refuses these lengths before it reads a body
    if (head.len < 0 || head.len != body.size()) return 0;
    QString why;
    std::optional<tdecodedrequest> d = decoderequest(head, body, &why);
    if (!d) return 0;
    int servnum = 0;
    treply r = dispatch(scratch.site, *d, head, QHostAddress::LocalHost, &servnum);
    // a request refused unread carries no data; the server table keeps its shape
    if ((r.rc == rc::badrequest || r.rc == rc::notloggedon || r.rc == rc::unknownkind) && !r.body.isEmpty())
        __builtin_trap();
    if (scratch.site.table().size() != servtableslots) __builtin_trap();
    return 0;
}
