#include "catalogue/tablewindow.h"
#include "ev30day.h"

// the node matrix's window, for the machines' matrix
extern const tspecialwindow spc_vmev30day{203, [](const ttabledef *def) { return makeev30day(*def, true); }};
