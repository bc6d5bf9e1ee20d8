#pragma once
// Request kinds and their handlers. Each kind (or kind and sub-kind) is one
// row of the table in dispatch.cpp naming who may send it and the handler
// that answers it; a handler lives in a handlers_*.cpp file of its own.
#include "core/protocol.h"
#include "core/retcodes.h"
#include <QHostAddress>
#include <QString>

class tsite;

struct treply
{
    int32_t rc = rc::ok;
    QByteArray body;
    QString note;  // for the log line; never a credential
};

// One request on its way through the collector.
struct tcall
{
    const tdecodedrequest &d;
    const tsockhead &head;
    QHostAddress peer;
    tsite &site;
    int server = -1;  // slot of the request's server once its credentials passed
};

using thandler = treply (*)(tcall &);

enum class sender {
    open,         // before logon: no credentials
    credentials,  // the request's own credentials are checked
    expiredok,    // same, an expired password is enough (password change)
    upload,       // no credentials travel: only from a peer where an administrator
                  // with system privilege logged on recently (see tsite)
};

// What the sender must hold on the server a request changes.
enum class need {
    logon,   // valid credentials are enough
    system,  // system privilege on the server being changed
};

struct tkind
{
    char kind;
    char subkind;  // 0: any parameter 1
    sender who;
    need priv;
    thandler handler;
};

// Runs a decoded request: finds its row, checks the sender, calls the handler.
// *servnum gets the slot the reply concerns.
treply dispatch(tsite &site, const tdecodedrequest &d, const tsockhead &head, const QHostAddress &peer,
                int *servnum = nullptr);

// Whether the request's parameter 1 is a sub-kind letter (safe to log).
bool hassubkind(char kind);

// The handlers (one file per kind or group).
treply handle_greeting(tcall &);        // O L
treply handle_servertable(tcall &);     // X I
treply handle_localeblock(tcall &);     // X W
treply handle_serverrecord(tcall &);    // X C
treply handle_storeserver(tcall &);     // Z B, Z C
treply handle_deleteserver(tcall &);    // D
treply handle_select(tcall &);          // S
treply handle_command(tcall &);         // C, F
treply handle_commandtext(tcall &);     // X B, X O
treply handle_macro(tcall &);           // M
treply handle_passwordchange(tcall &);  // Q D
treply handle_reseterror(tcall &);      // A
treply handle_offline(tcall &);         // T F, T O
treply handle_resetpending(tcall &);    // Y E
treply handle_readcomment(tcall &);     // O U
treply handle_storecomment(tcall &);    // P N
treply handle_removecomment(tcall &);   // Y C
treply handle_maillog(tcall &);         // X 0
treply handle_listselections(tcall &);  // O J
treply handle_readselection(tcall &);   // O K
treply handle_storeselection(tcall &);  // P E
treply handle_removestored(tcall &);    // Y B
treply handle_readfile(tcall &);        // O X
treply handle_storefile(tcall &);       // P X
