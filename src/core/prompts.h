#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Core code asks the user through this interface and never through widgets:
// the widgets layer installs the real dialogs at start-up, tests install a
// recording fake. Always called on the user-interface thread.
class tprompter
{
public:
    virtual ~tprompter() = default;
    virtual void msgbox(const QString &text, const QString &caption) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const QString &text, const QString &caption) = 0;
    // One line of text, starting from initial; nullopt when cancelled.
    virtual std::optional<QString> asktext(const QString &caption, const QString &initial) { return std::nullopt; }
    // A secret, typed masked; nullopt when cancelled.
    virtual std::optional<QString> askpassword(const QString &caption, const QString &text) { return std::nullopt; }
    // One of items from a drop-down list; nullopt when cancelled.
    virtual std::optional<QString> asklist(const QString &caption, const QStringList &items) { return std::nullopt; }
};

// The prompter in force; without an installed one, texts go to standard error
// and questions are answered No.
tprompter &prompter();
// Installs p (not owned) and returns the previous one; nullptr restores the default.
tprompter *setprompter(tprompter *p);
