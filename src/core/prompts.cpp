/*
 * Supplies the default prompter, which writes each message to standard error as "caption: text"
 * and answers every question No, and switches which prompter is in force.
 */
#include "prompts.h"
#include <cstdio>

namespace {
class tconsoleprompter final : public tprompter
{
public:
    void msgbox(const QString &text, const QString &caption) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
    }
    bool question(const QString &text, const QString &caption) override
    {
        msgbox(text, caption);
        return false;
    }
};

tconsoleprompter consoleprompter;
tprompter *current = &consoleprompter;
}  // namespace

tprompter &prompter() { return *current; }

tprompter *setprompter(tprompter *p)
{
    // The default is reported as nullptr, so passing the returned value back to setprompter
    // restores what was there before.
    tprompter *old = current == &consoleprompter ? nullptr : current;
    current = p ? p : &consoleprompter;
    return old;
}
