#pragma once
// The command-help menu: the storage server's administrative commands in two
// levels. Captions are sent as the help command's argument, so their spelling
// and case are part of the data.
#include <QString>
#include <span>

struct thelpentry
{
    const char *caption;
    std::span<const char *const> leaves;  // empty: a command of its own
};

std::span<const thelpentry> helpmenu();
// "help " + caption, or "help " + group + " " + leaf.
QString helpcommand(const thelpentry &top, int leaf = -1);
