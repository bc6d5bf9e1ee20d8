/*
 * Registers tag 204, the collocation window with the filespace panel.
 */
#include "colgroup.h"
#include "catalogue/tablewindow.h"

extern const tspecialwindow spc_colgroup71{204, [](const ttabledef *) { return makecolgroup(204); }};
