// The collector's mail log: what its mails said, for the viewer's "E-mail log".
#include "core/cp1252.h"
#include "dispatch.h"
#include "health.h"
#include "site.h"

treply handle_maillog(tcall &c)
{
    // a raw block the viewer writes to a text file as it comes
    return {rc::ok, tocp1252(readmaillog(c.site.store())), {}};
}
