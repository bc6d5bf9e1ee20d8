#pragma once
// The offscreen viewer logged on to a demonstration collector in this
// process: what the benches that open windows or read feeds start from.
#include "../tests/common/democollector.h"
#include "core/prompts.h"
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

class tbenchsite
{
public:
    // name: the bench's, for its error line; ok() tells whether it started.
    explicit tbenchsite(const char *name)
    {
        setprompter(&quiet_);
        QString why;
        if (!collector.start(&why)) {
            std::fprintf(stderr, "%s: %s\n", name, qUtf8Printable(why));
            return;
        }
        servers = collector.viewerlogon(home_.path());
        ok_ = !servers.isEmpty();
    }
    ~tbenchsite() { setprompter(nullptr); }
    tbenchsite(const tbenchsite &) = delete;
    tbenchsite &operator=(const tbenchsite &) = delete;

    bool ok() const { return ok_; }
    tdemocollector collector;
    QStringList servers;

private:
    // a bench answers no question and shows no box
    class tquiet final : public tprompter
    {
    public:
        void msgbox(const QString &, const QString &) override {}
        bool question(const QString &, const QString &) override { return false; }
    };
    tquiet quiet_;
    QTemporaryDir home_;
    bool ok_ = false;
};
