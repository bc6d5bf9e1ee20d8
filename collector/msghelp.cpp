#include "msghelp.h"
#include <QRegularExpression>

namespace {
struct thelp
{
    const char *number;  // prefix, four digits and severity
    const char *text;    // the message with its variables named
    const char *explanation;
    const char *action;
    const char *response;
};

// clang-format off
constexpr thelp helps[] = {
    {"ANR0403I", "Session session number ended for node node name (client platform).",
     "The client session has ended.", "The server frees the session's resources.", "None."},
    {"ANR0406I", "Session session number started for node node name (client platform) (communication method address).",
     "A client node has opened a session with the server.", "The server serves the session.", "None."},
    {"ANR0484I", "Session session number for node node name (client platform) ended after a communication failure.",
     "The client or the network dropped the connection before the session ended normally.",
     "The server ends the session and keeps the data that was committed.",
     "Check the network and the client's error log; the client schedule retries when it is configured to."},
    {"ANR0525W", "Transaction failed for session session number for node node name - storage media inaccessible.",
     "The volume that a client or process needed could not be mounted or read.",
     "The transaction is rolled back.",
     "Check the library, the drives and the volume's access; a volume marked unavailable or destroyed needs attention."},
    {"ANR0984I", "Process process number for process name started in the background at time.",
     "A background process has started.", "The process runs until it completes or is cancelled.",
     "Use QUERY PROCESS to follow it."},
    {"ANR0986I", "Process process number for process name running in the background processed items items for a total of bytes bytes with a completion state of state at time.",
     "A background process has ended; the completion state says whether it succeeded.",
     "None.", "When the state is FAILURE, look at the messages the process wrote before this one."},
    {"ANR0986W", "Process process number for process name running in the background processed items items for a total of bytes bytes with a completion state of FAILURE at time.",
     "A background process ended without doing all of its work.",
     "The work that was done is kept.", "Look at the messages the process wrote before this one and run it again."},
    {"ANR2017I", "Administrator administrator name issued command: command text",
     "An administrator issued a command; the server logs every command it is given.", "None.", "None."},
    {"ANR8308I", "request number: device type volume volume name is required for use in library library name; CHECKIN LIBVOLUME required within minutes minutes.",
     "A mount needs a volume that is not in the library.",
     "The server waits for the volume for the time given, then fails the mount.",
     "Check the volume in with CHECKIN LIBVOLUME, or cancel the request with CANCEL REQUEST."},
    {"ANR8337I", "device type volume volume name mounted in drive drive name (device).",
     "A volume was mounted in a drive.", "The server uses the volume.", "None."},
    {"ANR8359E", "Media fault detected on device type volume volume name in drive drive name (device) of library library name.",
     "The drive reported an error while reading or writing the volume. Either the volume or the drive is at fault.",
     "The operation that used the volume fails; the volume may be marked read-only.",
     "If the same drive reports faults on several volumes, have the drive cleaned or serviced; if the same volume fails in several drives, audit it and move its data to another volume."},
    {"ANE4952I", "Total number of objects inspected: number",
     "The client reports how many objects it looked at during the backup.", "None.", "None."},
    {"ANE4954I", "Total number of objects backed up: number",
     "The client reports how many objects it sent to the server.", "None.", "None."},
    {"ANE4959I", "Total number of objects failed: number",
     "The client reports how many objects it could not process.", "None.",
     "When the number is not zero, look for ANE4987E and similar messages of the same session."},
    {"ANE4961I", "Total number of bytes transferred: size",
     "The client reports how much data it sent.", "None.", "None."},
    {"ANE4964I", "Elapsed processing time: time",
     "The client reports how long the operation took.", "None.", "None."},
    {"ANE4987E", "Error processing 'file space name path name file name': the object is in use by another process",
     "The client could not read the object because another process holds it open.",
     "The object is skipped; the other objects are processed.",
     "Exclude the object from backup, or back it up with a method that can read open files."},
    {"ANR2938E", "The SQL statement cannot be run: reason.",
     "A SELECT statement could not be run for the reason given.", "The statement is not run.",
     "Correct the statement, or narrow it so that it ends in time."},
};
// clang-format on
}  // namespace

QStringList messagehelp(const QString &number)
{
    static const QRegularExpression rx(QStringLiteral("^(AN[RE])?([0-9]{4})[IWESD]?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = rx.match(number.trimmed());
    if (!m.hasMatch()) return {};
    const QString prefix = m.captured(1).isEmpty() ? QStringLiteral("ANR") : m.captured(1).toUpper();
    const QString want = prefix + m.captured(2);
    QStringList out;
    for (const thelp &h : helps) {
        if (!QLatin1StringView(h.number).startsWith(want)) continue;
        if (!out.isEmpty()) out << QString();
        out << QLatin1StringView(h.number) + u' ' + QLatin1StringView(h.text) << QString()
            << QStringLiteral("Explanation: ") + QLatin1StringView(h.explanation) << QString()
            << QStringLiteral("System action: ") + QLatin1StringView(h.action) << QString()
            << QStringLiteral("User response: ") + QLatin1StringView(h.response);
    }
    return out;
}
