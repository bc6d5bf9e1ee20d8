#include "ioerrors.h"
#include "core/protocol.h"
#include "dispatch.h"
#include "simserver.h"
#include "site.h"

QStringList ioerrorrow(const QString &time, const QString &message, const QHash<QString, QString> &librarybydrive)
{
    const QString msgno = message.section(u' ', 0, 0);
    // "... drive NAME (device) ..." and, for media faults, "... of library NAME."
    QString drive;
    const qsizetype at = message.indexOf(QStringLiteral(" drive "));
    if (at >= 0) drive = message.mid(at + 7).section(u' ', 0, 0).trimmed();
    QString library;
    const qsizetype lib = message.indexOf(QStringLiteral(" of library "));
    if (lib >= 0) {
        library = message.mid(lib + 12).section(u' ', 0, 0).trimmed();
        if (library.endsWith(u'.')) library.chop(1);
    }
    if (library.isEmpty()) library = librarybydrive.value(drive.toUpper());
    return {time, library, drive, msgno, message};
}

// Q "E": the server's logged drive and media errors, newest first.
treply handle_ioerrors(tcall &c)
{
    const std::shared_ptr<tsimserver> sim = c.site.sim(c.server);
    QHash<QString, QString> libs;
    const tsimresult d = sim->select(QStringLiteral("select drive_name,library_name from drives"));
    if (d.rc == 0)
        for (int r = 0; r < d.rows.rows(); ++r) libs.insert(d.rows.cell(0, r).toUpper(), d.rows.cell(1, r));
    QStringList nos;
    for (int n : ioerrormsgnos) nos << QString::number(n);
    const tsimresult m = sim->select(QStringLiteral("select date_time,message from actlog where msgno in (%1) "
                                                    "order by date_time desc")
                                         .arg(nos.join(u',')));
    tgrid out;
    if (m.rc == 0)
        for (int r = 0; r < m.rows.rows(); ++r) out.appendrow(ioerrorrow(m.rows.cell(0, r), m.rows.cell(1, r), libs));
    return {rc::ok, encodetable(out), QStringLiteral("%1 error(s)").arg(out.rows())};
}
