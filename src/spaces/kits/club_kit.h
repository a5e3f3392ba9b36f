#pragma once

// The club kit: the board's five roles and one role per team, a restricted board section with a
// key ring of its own, one restricted section per team, and their channels with access and write
// rules. Role, section and channel names follow the current language (teams are "Team n" in
// every language); the log is German.

#include "spaces/kits/kit_run_ports.h"
#include "spaces/space_creation.h"
#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace diz::kits {

inline constexpr int kMinTeams = 1;
inline constexpr int kMaxTeams = 5;

// The colour of team n: entry n mod 10 of the team palette.
QString teamColour(int team);
QString teamName(int team);

// One board role of the club kit, in creation order.
struct ClubBoardRole {
  QString name;
  QString colour;
  rooms::RolePermissions permissions;
};
// Vorsitz, Geschäftsführung, Kassenwart, Kassenprüfung, Vorstand, in the current language.
QList<ClubBoardRole> clubBoardRoles();
// The board section's name in the current language ("Vorstand").
QString boardSectionName();
// The board channels' names in the current language: "Allgemein", "Finanzen",
// "Geschäftsführung", "Planung".
QStringList boardChannelNames();
// The team channels' names in the current language: "Organisation", "Team-Chat", "Allgemein".
QStringList teamChannelNames();

// The whole run for the space; its end (summary) or a step's failure, which the caller logs.
QCoro::Task<void> runClubKit(std::shared_ptr<rooms::SetupKitRun> run, int teams, KitRunPorts ports);

}  // namespace diz::kits
