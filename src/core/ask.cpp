/*
 * Thin wrappers that send each prompt through prompter(). msgbox turns a yes/no question into
 * tanswer::yes or no; any other button set shows a plain message and returns ok.
 */
#include "ask.h"
#include "prompts.h"

std::optional<QString> asktext(const QString &caption, const QString &initial)
{
    return prompter().asktext(caption, initial);
}

std::optional<QString> asklist(const QString &caption, const QString &items)
{
    // Splits on every ';' and keeps empty parts, so "a;;b" gives three entries, the middle one
    // empty.
    return prompter().asklist(caption, items.split(u';'));
}

tanswer msgbox(const QString &text, const QString &caption, tbuttons buttons)
{
    if (buttons == tbuttons::yesno) return prompter().question(text, caption) ? tanswer::yes : tanswer::no;
    prompter().msgbox(text, caption);
    return tanswer::ok;
}

bool confirm(const QString &text) { return msgbox(text, QStringLiteral("Attention"), tbuttons::yesno) == tanswer::yes; }
