#pragma once
// The small prompts many windows share, over the prompter in force.
#include <QString>
#include <QStringList>
#include <optional>

// The one-line input window; nullopt when the user cancels.
std::optional<QString> asktext(const QString &caption, const QString &initial);
// The input window with a drop-down list whose entries are the parts of
// items separated by ";"; nullopt when the user cancels.
std::optional<QString> asklist(const QString &caption, const QString &items);

enum class tbuttons { ok, yesno };
enum class tanswer { ok, yes, no };
tanswer msgbox(const QString &text, const QString &caption, tbuttons buttons = tbuttons::ok);
// text with the caption "Attention" and Yes and No; true for Yes.
bool confirm(const QString &text);
