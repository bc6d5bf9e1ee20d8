// The request layer's logon dialogs, and the dialogs selectcollector opens.
#include "changepw.h"
#include "core/requesthooks.h"
#include "core/servers.h"
#include "defcol.h"
#include "logon.h"
#include "newlogon.h"
#include <QApplication>

namespace {
// Opens each dialog modally over the active window and reports true only when it was accepted.
class tqtlogonhooks final : public tlogonhooks
{
public:
    bool changepassword(int colslot, const QString &server, const QString &admin) override
    {
        Tchangepw_f dlg(colslot, server, admin, QApplication::activeWindow());
        return dlg.exec() == QDialog::Accepted;
    }
    bool newlogon(int colslot, const QString &server, const QString &line) override
    {
        Tnewlogon_f dlg(colslot, server, line, QApplication::activeWindow());
        return dlg.exec() == QDialog::Accepted;
    }
};
}  // namespace

void installlogonhooks()
{
    // Static so the pointer handed to setlogonhooks stays valid for the rest of the run.
    static tqtlogonhooks hooks;
    setlogonhooks(&hooks);
    installserverversionhook();
    // Cancel yields no value; otherwise the slot where the new collector was stored.
    selecthooks().addcollector = []() -> std::optional<int> {
        Tdefcol_f dlg(-1, QApplication::activeWindow());
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        return dlg.storedslot;
    };
}
