// Any text as a select in the storage server's dialect: the translation,
// then the translated statement on a simulated server's database. A
// translation never holds a comment, a second statement or a line end of
// its own, and running it ends with rows or one of the server's messages.
#include "collector/demo.h"
#include "collector/simserver.h"
#include "collector/sqldialect.h"
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {
struct tscratch
{
    QTemporaryDir dir;
    std::unique_ptr<tsimserver> sim;
    tscratch()
    {
        const auto made = createdemoat(dir.path(), 1, QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
        if (!made.empty()) sim = tsimserver::open(dir.filePath(made.front().dbfile));
        // a statement that would run long is cut short: the run is the check
        tsimserver::setbudget(std::chrono::milliseconds(200));
    }
};
// The text with the insides of string literals and quoted names taken out.
QString outsidequotes(const QString &sql)
{
    QString out;
    QChar quote;
    for (const QChar c : sql) {
        if (quote.isNull()) {
            if (c == u'\'' || c == u'"') quote = c;
            out += c;
        } else if (c == quote) {
            quote = QChar();  // a doubled quote closes and opens again: nothing is lost
            out += c;
        }
    }
    return out;
}
}  // namespace

tscratch &scratchsite()
{
    static tscratch scratch;
    return scratch;
}

// The demo database is made before the runs start, outside their time limit.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    scratchsite();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tscratch &scratch = scratchsite();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const int vers = size > 0 ? 500 + data[0] % 5 * 100 + data[0] / 5 % 20 : 817;
    const tdialectresult r = translateselect(text, vers);
    if (!r.ok) {
        if (r.rc != 3 || !r.message.startsWith(QLatin1String("ANR"))) __builtin_trap();
        return 0;
    }
    const QString bare = outsidequotes(r.sql);
    if (!r.sql.startsWith(QLatin1String("SELECT ")) || bare.contains(QLatin1String("--")) ||
        bare.contains(QLatin1String("/*")) || bare.contains(u';'))
        __builtin_trap();
    for (const QChar c : r.sql)
        if (c.unicode() < 0x20) __builtin_trap();
    if (scratch.sim && isselect(text)) {
        const tsimresult res = scratch.sim->select(text);
        if (res.rc != 0 && (res.rows.rows() != 1 || !res.rows.cell(0, 0).startsWith(QLatin1String("ANR"))))
            __builtin_trap();
    }
    return 0;
}
