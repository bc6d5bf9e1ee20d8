#pragma once
// "LDAP settings": the commands of its "Set" buttons. The password never
// goes anywhere but into its command.
#include <QString>
#include <optional>

std::optional<QString> ldapusercommand(const QString &user, QString *why = nullptr);
std::optional<QString> ldappasswordcommand(const QString &password, QString *why = nullptr);
// minutes: a whole number of minutes.
std::optional<QString> ldapcachecommand(const QString &minutes, QString *why = nullptr);
// choice: "Local" or "LDAP".
std::optional<QString> defaultauthcommand(const QString &choice, QString *why = nullptr);
QString ldapauditcommand(bool fix);
// "LOCAL" from the server is shown as "Local", anything else as given.
QString authshown(const QString &server);
