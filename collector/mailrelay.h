#pragma once
// Delivery of the outbox through the SMTP server the global settings name.
// Off unless the collector is started with --smtp-relay: the demonstration
// site has no mail server and leaves its mails in the outbox.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class tstore;

struct trelayconfig
{
    QString host;
    int port = 25;
    QString user;
    QString password;
    bool auth = false;  // the server wants a logon: only ever over TLS
    QString helo = QStringLiteral("korvala-collector");
    int timeoutms = 15'000;
};

// The relay of the kept global settings; nullopt (why set) when no SMTP
// server is named (three characters or fewer, as the settings window has it).
std::optional<trelayconfig> relayconfig(tstore &store, QString *why = nullptr);

// The envelope of a message file the collector wrote: its From and To.
struct tenvelope
{
    QString from;
    QStringList to;
};
std::optional<tenvelope> envelopeof(const QByteArray &message, QString *why = nullptr);

// One message over SMTP. STARTTLS is used whenever the server offers it; a
// logon is only sent inside TLS. False with the failing step and the
// server's reply in why.
bool smtpsend(const trelayconfig &cfg, const tenvelope &env, const QByteArray &message, QString *why);

// One pass over the outbox: a message sent moves to outbox/sent, one that
// fails stays for the next pass and leaves a line in the mail log. At most
// maxperpass messages a pass. The number sent.
inline constexpr int maxperpass = 100;
int deliveroutbox(tstore &store);
