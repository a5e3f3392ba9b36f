#pragma once

// The starter kit: three open sections of one channel each and default space rules, skipping
// what exists (names compared trimmed and without case), so that a second run only adds what is
// missing. Section and channel names follow the current language; the log and the rules are
// German.

#include "spaces/kits/kit_run_ports.h"
#include "spaces/space_creation.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace diz::kits {

struct StarterKitChannel {
  QString name;
};

struct StarterKitSection {
  QString name;
  QList<StarterKitChannel> channels;
};

// "Start" with "Serverregeln", "Allgemein" with "Café", "Offtopic" with "Plauderecke", in the
// current language.
QList<StarterKitSection> starterKitTemplate();
// The rules the kit writes into a space without rules.
QString starterKitDefaultRules();

QCoro::Task<void> runStarterKit(std::shared_ptr<rooms::SetupKitRun> run, KitRunPorts ports);

}  // namespace diz::kits
