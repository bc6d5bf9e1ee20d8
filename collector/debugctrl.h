#pragma once
// The collector's own debugging: its request trace, its error log and the
// service orders of the viewer's "Debug Control".
#include "dispatch.h"

class tsite;

// Called for every answered request: a trace line while tracing runs (kept
// in a file), and an error-log line for a failure (kept in memory). Neither ever holds a parameter of the
// request (they may carry passwords), only kind, sub-kind, server and code.
void noterequest(tsite &site, const tdecodedrequest &d, int32_t rc);

// The names of the items these live in, collector-wide.
namespace debugitems {
inline const QString trace = QStringLiteral("krvl_trace.txt");
inline const QString vaulttrace = QStringLiteral("vault_trace.txt");
}  // namespace debugitems

// The orders of "Other functions" by their sub-kind letter of kind U:
//   R rebuild scheduler control record   Y synchronize vault records
//   J daily history data collection now  K reset both web interfaces
//   A database analyze                   D force the daily clean-up
//   T add the t_backup key               Z volume collocation summary
//   X daily event data collection now
// Each answers one row saying what was done.
treply handle_debugorder(tcall &);    // U O, F, B, C, E and the nine above
treply handle_tracelocation(tcall &); // O F
treply handle_debugtext(tcall &);     // X P trace, X 1 error log
// X Z: the vaulting trace of a server for "G", the settings blocks otherwise.
treply handle_setblockorvault(tcall &);
