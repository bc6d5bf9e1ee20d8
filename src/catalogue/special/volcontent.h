#pragma once
// "Volume contents": the files on one volume, narrowed by node, type, count,
// damage and links.
#include <QString>
#include <optional>

struct tvolcontentchoice
{
    QString node;       // "" all nodes
    int type = 0;       // "Any", "Backup", "Archive", "Spacemanaged"
    int count = 0;      // index into "First 5" ... "Last 1000", "All (caution !)"
    int damaged = 0;    // "Any", "Yes", "No"
    int links = 0;      // "No", "Yes", "Justlinks"
};

// The count choices shown, in order.
extern const char *const volcontentcounts[13];
// The command for volume, or nullopt (why given) when a name cannot be written.
std::optional<QString> volcontentcmd(const QString &volume, const tvolcontentchoice &c, QString *why = nullptr);
