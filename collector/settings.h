#pragma once
// The settings the collector keeps for the viewer's settings windows: the
// global settings record, the periodic check records, the two sets of daily
// report groups, each server's settings and excluded nodes, the message
// filter list, the web users and the special message receivers. Each is one
// item of the store, replaced atomically. Secrets never leave in clear: the
// mail password is kept sealed and handed out blank, web passwords are kept
// and handed out as salted hashes only.
#include "config/setrec.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class tsetrec;
class tstore;
struct tcall;
struct treply;

// The handlers (rows of the kinds table).
treply handle_readsettings(tcall &);   // X H
treply handle_storesettings(tcall &);  // Z A
treply handle_readsetblock(tcall &);   // X Z with "A", "C", "D", "I"
treply handle_storesetblock(tcall &);  // Z I, Z J, Z K
treply handle_readlocset(tcall &);     // X N
treply handle_storelocset(tcall &);    // Z F
treply handle_readfilter(tcall &);     // E
treply handle_storefilter(tcall &);    // B
treply handle_readsetitem(tcall &);    // O A, O B
treply handle_storesetitem(tcall &);   // P A, P B, P H
treply handle_mailorder(tcall &);      // U M, U Q, U S, U W

namespace settingsitems {
inline const QString setrec = QStringLiteral("setrec.dat");
inline const QString smtppassword = QStringLiteral("smtppassword.sealed");
inline const QString checks = QStringLiteral("checks.dat");
inline const QString dailygroups = QStringLiteral("dailygroups.dat");
inline const QString consgroups = QStringLiteral("consolidatedgroups.dat");
inline const QString locset = QStringLiteral("locset.dat");                // per server
inline const QString excludednodes = QStringLiteral("excludednodes.txt");  // per server
inline const QString msgfilter = QStringLiteral("msgfilter.txt");
inline const QString webusers = QStringLiteral("webusers.txt");
inline const QString specmsgrecv = QStringLiteral("specmsgrecv.txt");
}  // namespace settingsitems

// The global settings record as kept (the mail password blank), or the
// collector's defaults when none is kept yet.
QByteArray storedsetrec(tstore &store);
// The same, decoded.
std::optional<tsetrec> currentsetrec(tstore &store);
// The mail password the collector logs on to the relay with.
QString smtppassword(tstore &store);

// Web users: one per line, "USER¤1password¤2SERVER¤3domains". A password
// field already in the stored hash form is kept; any other is hashed.
inline const QString webhashtag = QStringLiteral("{PBKDF2}");
QString hashwebpassword(const QString &password, const QByteArray &salt = {});
bool webpasswordok(const QString &stored, const QString &password);
// The list as it is to be kept: nullopt with why for a line that is not a
// web user (a name, a server or domains with characters they cannot have).
std::optional<QString> webuserlist(const QString &typed, QString *why);

// A mail the collector sends, written as a standard message file into the
// outbox folder of the data folder (a relay would pick it up from there).
// Receivers are checked as addresses; header texts lose their line breaks.
struct tmail
{
    QString from;
    QStringList to;
    QString subject;
    QString body;
};
QString outboxpath(const tstore &store);
// The sender of the collector's mails: the settings' from address, or the
// collector's own when that is not one plain address.
QString fromaddress(const tsetrec &set);
// Addresses in a comma (or semicolon) text; nullopt with why when one is not
// a plain address.
std::optional<QStringList> mailaddresses(const QString &text, QString *why);
// The file written, or an empty text with why.
QString writemail(tstore &store, const tmail &mail, const QDateTime &when, QString *why);
