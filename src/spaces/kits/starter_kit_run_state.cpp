/*
 * Supplies the starter kit's wizard with what it shows and with the work it runs. The template's
 * sections are turned into plain lists and maps for QML, the wizard's texts and icon come from
 * fixed values, and the base class takes the run itself from body(). That body hands over to
 * runStarterKit(), so no progress is kept here.
 */
#include "spaces/kits/starter_kit_run_state.h"

#include "plugins/framework/catalog/plugin_descriptors.h"
#include "spaces/kits/starter_kit.h"

#include <QStringList>

namespace diz::kits {

StarterKitRunState::StarterKitRunState(QObject* parent) : KitRunState(parent) {}

// Copies the template into QVariant types because QML can't read the C++ structs; the channels are
// reduced to their names.
QVariantList StarterKitRunState::templateSections() const {
  QVariantList sections;
  for (const StarterKitSection& section : starterKitTemplate()) {
    QStringList channels;
    for (const StarterKitChannel& channel : section.channels) channels.append(channel.name);
    sections.append(QVariantMap{{QStringLiteral("name"), section.name}, {QStringLiteral("channels"), channels}});
  }
  return sections;
}

QVariantMap StarterKitRunState::texts() const {
  // German in every language.
  return {
      {QStringLiteral("title"), QStringLiteral("Starter-Kit")},
      {QStringLiteral("heading"), QStringLiteral("Space einrichten")},
      {QStringLiteral("intro"), QStringLiteral("Erstellt automatisch Bereiche und Channels als Grundgerüst für deinen "
                                               "Space.")},
      {QStringLiteral("start"), QStringLiteral("Einrichten starten")},
      {QStringLiteral("doneTitle"), QStringLiteral("Einrichtung abgeschlossen!")},
      {QStringLiteral("doneText"), QStringLiteral("Dein Space ist jetzt startklar.")},
      {QStringLiteral("finish"), QStringLiteral("Fertig")},
  };
}

int StarterKitRunState::headerIcon() const { return plugins::roomPluginIcon(QStringLiteral("rocket_launch")); }

// The lambda captures nothing. The run and the ports travel as parameters into the coroutine
// frame, so the run doesn't depend on the lambda object or on this state once it has started.
KitRunState::RunBody StarterKitRunState::body() const {
  return [](std::shared_ptr<rooms::SetupKitRun> run, KitRunPorts ports) -> QCoro::Task<void> {
    co_await runStarterKit(std::move(run), std::move(ports));
  };
}

}  // namespace diz::kits

#include "moc_starter_kit_run_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
