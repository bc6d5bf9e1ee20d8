#pragma once
#include "core/prompts.h"

// The prompter of the running viewer: modal message boxes over the active window.
class tqtprompter final : public tprompter
{
public:
    void msgbox(const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption) override;
    std::optional<QString> asktext(const QString &caption, const QString &initial) override;
    std::optional<QString> asklist(const QString &caption, const QStringList &items) override;
    std::optional<QString> askpassword(const QString &caption, const QString &text) override;
};
