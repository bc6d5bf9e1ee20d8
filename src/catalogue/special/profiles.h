#pragma once
// "Profiles / Subscriptions": the commands of its three lists.
#include <QString>
#include <QStringList>
#include <optional>

// The keyword "def/del profassoc" names an association's object type by
// ("adm", "do", "adsch", "scr", "clo", "serv", "serverg"), chosen by the
// type's first characters; empty for a type it does not know.
QString assockeyword(const QString &objecttype);

// "del profassoc P kw=OBJ" (or "=*" when object is "*"); nullopt with why
// for an unknown type or a value that cannot be written.
std::optional<QString> delassoccommand(const QString &profile, const QString &objecttype, const QString &object,
                                       QString *why = nullptr);
// "def profassoc P kw=names" with the names joined by "," (or "*").
std::optional<QString> defassoccommand(const QString &profile, const QString &keyword, const QString &names,
                                       QString *why = nullptr);
// The selects of a chosen profile.
std::optional<QString> assocquery(const QString &profile, QString *why = nullptr);
std::optional<QString> subscribersquery(const QString &profile, QString *why = nullptr);
