#include "requestui.h"
#include "core/requesthooks.h"
#include "loglist.h"
#include "problem61.h"
#include "waitstat.h"
#include <QApplication>
#include <QPointer>

namespace {
class twidgetrequestui final : public trequestui
{
public:
    std::unique_ptr<twaitview> countdownview(const QString &server) override
    {
        // no parent: the window a request started from may close during the wait
        return std::make_unique<Twaitstat_f>(server);
    }
    void problem61(const QStringList &lines) override
    {
        Tproblem61_f box(lines, QApplication::activeWindow());
        box.exec();
    }
    void showlog(const QString &title, const QStringList &lines) override
    {
        // one window for the whole run, like the other fixed windows
        if (!log) log = new Tloglist_f;
        log->showlines(title, lines);
    }

private:
    QPointer<Tloglist_f> log;
};
}  // namespace

void installrequestui()
{
    static twidgetrequestui ui;
    setrequestui(&ui);
}
