#pragma once
// What the administrative console reads from the collector: the message
// feeds of a server (all, errors) and of every server (special messages),
// and the notepad kept for each server.
#include "dispatch.h"

// Lines of one message feed reply: the class letter, the time, the text.
// B server information, C warning, D error or severe, E client message.
QChar messageclass(QChar severity, bool client);

treply handle_messages(tcall &);      // X J, X K, X Q
treply handle_readnotepad(tcall &);   // O C
treply handle_storenotepad(tcall &);  // P C

// The largest notepad kept, in bytes.
inline constexpr int notepadlimit = 1'000'000;
