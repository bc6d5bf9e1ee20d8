#pragma once
// "Event handling": the server's event logging driven by its own commands.
#include "core/grid.h"
#include <QString>
#include <array>
#include <optional>

// The receivers' check boxes, in their order.
inline constexpr int eventreceiverboxes = 10;
inline constexpr std::array<const char *, eventreceiverboxes> eventreceivertitles = {
    "All", "Console", "Actlog", "EventServer", "File", "FileText", "SNMP", "Syslog", "Tivoli", "UserExit"};
inline constexpr std::array<const char *, 5> eventclasses = {"All", "Info", "Warning", "Error", "Severe"};

// What the form is set to.
struct teventchoice
{
    std::array<bool, eventreceiverboxes> receivers{};
    QString node, server;  // the selection (empty: none chosen)
    QString eventserver;
    QString eventclass = QStringLiteral("All");
};

// The buttons, in their order.
enum class teventbutton {
    defineserver,
    queryserver,
    deleteserver,
    beginlogging,
    endlogging,
    queryenabled,
    queryrules,
    enable,
    disable,
};
inline constexpr std::array<const char *, 9> eventbuttontitles = {
    "Define eventserver :", "Query eventserver", "Delete eventserver", "Begin eventlogging", "End eventlogging",
    "Query enabled events", "Query eventrules", "Enable events", "Disable events"};

// "all " or the checked receivers in lower case joined by "," and a blank.
QString eventreceivertext(const teventchoice &c);
// "node=..." or "serv=..." (the server when both are chosen), or nothing.
QString eventselection(const teventchoice &c);
// The command a button sends; nullopt with the text shown instead when the
// choice does not allow it.
std::optional<QString> eventcommand(teventbutton b, const teventchoice &c, QString *refusal);
// The answer as the text area shows it.
QString eventanswertext(const QString &command, const tgrid &answer);
