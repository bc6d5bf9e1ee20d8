#pragma once
// What the administrative console and the background overview read from the
// collector: the message feeds of a server (all, errors, schedule outcomes)
// and of every server (special, error and schedule messages), and the
// notepad kept for each server.
#include "dispatch.h"

// Lines of one message feed reply: the class letter, the time, the text.
// B server information, C warning, D error or severe, E client message;
// schedule outcomes: H success, J missed start-up window, K failed.
QChar messageclass(QChar severity, bool client);

treply handle_messages(tcall &);      // X J, X K, X Q, X V, X Y
treply handle_readnotepad(tcall &);   // O C
treply handle_storenotepad(tcall &);  // P C

// The largest notepad kept, in bytes.
inline constexpr int notepadlimit = 1'000'000;
