#pragma once
// The demonstration site made in a folder at a chosen clock, each of its
// servers opened straight (no collector in between), for the tests that
// check the site against itself.
#include "collector/demo.h"
#include "collector/simserver.h"
#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <vector>

using tdemoservers = std::map<QString, std::unique_ptr<tsimserver>>;

// False with why when the site could not be made or a server not opened;
// made gets what was made.
bool opendemosite(const QString &dir, quint32 seed, const QDateTime &clock, tdemoservers &servers, QString *why,
                  std::vector<tdemoserver> *made = nullptr);
