#pragma once
#include <QString>
#include <QStringList>

// The start-up steps (before the first window) and the closing steps (after
// the message loop), and the pieces of them that other code calls again.

enum class tstartresult {
    ok,
    alreadyrunning,  // another viewer holds errorlog.txt; the user was told
};

// Runs the start-up steps. progdiroverride replaces the executable's folder
// (where old files are moved from and helphints.txt is read).
tstartresult startup(const QString &progdiroverride = QString());
// Runs the closing steps once after a successful startup(); failures are
// reported with logerror as "Finalization : " + the error.
void closing();

// Copies candidates from progdir to userdir (overwriting) and deletes them
// from progdir (a failed delete is ignored). With isext false the candidate is
// the single file `name`; with isext true every file ending in `name` (".wnd").
// Returns the names moved.
QStringList migratefiles(const QString &name, bool isext);
// Moves the files of commondir + "KRVL_viewer/" into userdir and removes that
// folder when it is empty afterwards. A file userdir already holds is kept.
// Returns the names moved.
QStringList movecommonfolder();

// The single-instance guard: errorlog.txt in userdir, opened for appending
// and locked exclusively until releaseerrorlog(). False when another process
// holds it (or it cannot be opened at all).
bool holderrorlog();
void releaseerrorlog();
