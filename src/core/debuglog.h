#pragma once
#include <QString>

class tgrid;

// The debug log ("viewer tracing", KRVL_viewer.log in userdir), off by default.
// Callable from any thread; one lock serialises the writers.
//
// Every line passes through maskcredentials() before it is written: the one
// place where secrets are kept out of the log, so a caller cannot leak a
// password by passing it in by accident.
void logline(const QString &text);
// The text line, then one line per grid row: each cell followed by " - ".
void loggrid(const QString &text, const tgrid &grid);
void startdebuglog();  // truncates the log, switches tracing on, writes "debuglevel = " + version
void stopdebuglog();
bool debugging();

// Secrets that must never reach a log line (the current password, in clear
// and in its shifted wire form). Registered by the logon code.
void registersecret(const QString &secret);
void forgetsecret(const QString &secret);
QString maskcredentials(const QString &text);

// Appends "date-time  text" to errorlog.txt and tells the user where it went.
void logerror(const QString &text);
