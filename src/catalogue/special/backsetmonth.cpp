#include "backsetyear.h"
#include "catalogue/tablewindow.h"

Tjtform *makebacksetmonth(const ttabledef *def);

extern const tspecialwindow spc_backsetmonth{116, makebacksetmonth};
