// "Sessions running" (tag 9).
#include "tablewindow.h"

namespace {
tactiondef disable(const QString &caption, const QString &cmd, const QString &success)
{
    tactiondef a;
    a.form = tactionform::window;
    a.caption = caption;
    a.command = cmd;
    a.confirm = QStringLiteral("Are you sure you want to disable?");
    a.success = success;
    return a;
}

tactiondef enable(const QString &caption, const QString &cmd, const QString &success)
{
    tactiondef a;
    a.form = tactionform::window;
    a.caption = caption;
    a.command = cmd;
    a.success = success;
    return a;
}
}  // namespace

ttabledef sessionsdef()
{
    ttabledef d;
    d.tag = 9;
    d.classname = QStringLiteral("Tsessions_f");
    d.caption = QStringLiteral("Sessions running");
    d.cross = true;
    d.kind = QStringLiteral("S");
    d.text = QStringLiteral(
        "select session_id,session_type,client_name,start_time,bytes_sent,bytes_received,wait_seconds,state from sessions");
    d.noun = QStringLiteral(" sessions");
    d.columns = {
        {QStringLiteral("Server"), 1, true, 80},
        {QStringLiteral("ID"), 1001, false, 60},
        {QStringLiteral("Type"), 1, true, 60},
        {QStringLiteral("Nodename"), 1001, true, 130},
        {QStringLiteral("Start time"), 9, true, 130},
        {QStringLiteral("Bytes sent"), 2, false, 100},
        {QStringLiteral("Bytes received"), 2, false, 100},
        {QStringLiteral("Wait "), 1, false, 50},
        {QStringLiteral("State"), 1, true, 70},
    };

    tactiondef cancel;
    cancel.form = tactionform::row;
    cancel.caption = QStringLiteral("Cancel session");
    cancel.command = QStringLiteral("can ses %s");
    cancel.keycol = 1;
    d.actions = {
        cancel,
        disable(QStringLiteral("Disable admin sessions"), QStringLiteral("disable sessions admin"),
                QStringLiteral("Admin sessions has been disabled")),
        disable(QStringLiteral("Disable all sessions"), QStringLiteral("disable sessions all"),
                QStringLiteral("All sessions has been disabled")),
        disable(QStringLiteral("Disable client sessions"), QStringLiteral("disable sessions"),
                QStringLiteral("Client sessions has been disabled")),
        disable(QStringLiteral("Disable server sessions"), QStringLiteral("disable sessions server"),
                QStringLiteral("Server sessions has been disabled")),
        enable(QStringLiteral("Enable admin sessions"), QStringLiteral("enable sessions admin"),
               QStringLiteral("Admin sessions has been enabled")),
        enable(QStringLiteral("Enable all sessions"), QStringLiteral("enable sessions all"),
               QStringLiteral("All sessions has been enabled")),
        enable(QStringLiteral("Enable client sessions"), QStringLiteral("enable sessions"),
               QStringLiteral("Client sessions has been enabled")),
        enable(QStringLiteral("Enable server sessions"), QStringLiteral("enable sessions server"),
               QStringLiteral("Server sessions has been enabled")),
    };
    return d;
}
