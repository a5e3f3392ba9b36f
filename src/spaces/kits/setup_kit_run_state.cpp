/*
 * Holds the team count of the club wizard and derives everything else it shows from it: the two
 * button states, the preview cards and the summary line. Changing the count emits one signal,
 * which makes QML read all of these again. When a run starts, body() copies the count and hands it
 * to runClubKit(), while the base class looks after log, state and errors. Names in the preview
 * come from the same functions the club kit declares, so they follow the current language.
 */
#include "spaces/kits/setup_kit_run_state.h"

#include "plugins/framework/catalog/plugin_descriptors.h"
#include "spaces/kits/club_kit.h"
#include "spaces/tab/space_texts.h"

namespace diz::kits {

namespace {

using spacenav::spaceText;

// The variants stand in the order German, English, Dutch, French, Spanish, Italian, Portuguese, as
// in every spaceText() call of this class. A new text has to keep that order, or a language shows
// another one's words.
QString roleLine(const QString& role) {
  return spaceText({u"Rolle: ", u"Role: ", u"Rol: ", u"Rôle : ", u"Rol: ", u"Ruolo: ", u"Função: "}) + role;
}

}  // namespace

SetupKitRunState::SetupKitRunState(QObject* parent) : KitRunState(parent) {}

// With the two limits at 1 and 5, the starting count of 3 can go down twice and up twice.
bool SetupKitRunState::canRemoveTeam() const { return m_teams > kMinTeams; }

bool SetupKitRunState::canAddTeam() const { return m_teams < kMaxTeams; }

void SetupKitRunState::removeTeam() {
  // The limit is tested here as well as in the property, because QML can invoke the method
  // whatever the button shows. At the limit nothing changes and no signal is sent.
  if (!canRemoveTeam()) return;
  --m_teams;
  emit teamCountChanged();
}

void SetupKitRunState::addTeam() {
  if (!canAddTeam()) return;
  ++m_teams;
  emit teamCountChanged();
}

// Builds the cards anew at each read, the board first and then teams 1 to m_teams. With three
// teams that makes four cards.
QVariantList SetupKitRunState::previewCards() const {
  const QStringList team = teamChannelNames();
  // The board's card shows "Allgemein", "Finanzen" and "Planung", and the board's role.
  const QStringList boardNames = boardChannelNames();
  // Picks by position and leaves out index 2, "Geschäftsführung". Reordering boardChannelNames()
  // would change what the card shows, and a list shorter than four would break at().
  const QStringList board{boardNames.at(0), boardNames.at(1), boardNames.at(3)};
  QVariantList cards;
  // The board section's name serves as both the card's title and its role.
  cards.append(QVariantMap{{QStringLiteral("title"), boardSectionName()},
                           {QStringLiteral("channels"), board},
                           {QStringLiteral("role"), roleLine(boardSectionName())}});
  // Team numbers start at 1, since teamName() puts the number into the visible name.
  for (int n = 1; n <= m_teams; ++n) {
    cards.append(QVariantMap{{QStringLiteral("title"), teamName(n)},
                             {QStringLiteral("channels"), team},
                             {QStringLiteral("role"), roleLine(teamName(n))}});
  }
  return cards;
}

QString SetupKitRunState::previewSummary() const {
  // The placeholder names in braces are the same in every language and must match the keys filled
  // in below; only the words around them are translated.
  const QString form = spaceText({u"{roles} Rollen, {sections} Bereiche, {channels} Channels",
                                  u"{roles} roles, {sections} sections, {channels} channels",
                                  u"{roles} rollen, {sections} secties, {channels} kanalen",
                                  u"{roles} rôles, {sections} sections, {channels} canaux",
                                  u"{roles} roles, {sections} secciones, {channels} canales",
                                  u"{roles} ruoli, {sections} sezioni, {channels} canali",
                                  u"{roles} funções, {sections} secções, {channels} canais"});
  // The one extra role and section are the board's, and each card lists three channels. Three
  // teams give 4 roles, 4 sections and 3 * 3 + 3 = 12 channels, the same as the cards add up to.
  return ui::I18n::fillPlaceholders(form, {{QStringLiteral("roles"), m_teams + 1},
                                           {QStringLiteral("sections"), m_teams + 1},
                                           {QStringLiteral("channels"), 3 * m_teams + 3}});
}

// The property is declared CONSTANT, so a QML binding gets no signal to read the map again after a
// language change. The keys are the names QML looks the texts up by.
QVariantMap SetupKitRunState::texts() const {
  return {
      {QStringLiteral("title"), spaceText({u"Vereins-Kit", u"Club Kit", u"Verenigingspakket", u"Kit d'association",
                                           u"Kit de club", u"Kit associazione", u"Kit de clube"})},
      {QStringLiteral("heading"),
       spaceText({u"Verein einrichten", u"Set up club", u"Vereniging inrichten", u"Configurer l'association",
                  u"Configurar el club", u"Configura l'associazione", u"Configurar o clube"})},
      {QStringLiteral("intro"),
       spaceText({u"Erstellt automatisch Vorstand und Teams mit eigenen Bereichen, Channels und Rollen.",
                  u"Automatically creates board and teams with sections, channels and roles.",
                  u"Maakt automatisch bestuur en teams aan met eigen secties, kanalen en rollen.",
                  u"Crée automatiquement le bureau et les équipes avec leurs sections, canaux et rôles.",
                  u"Crea automáticamente la junta directiva y los equipos con secciones, canales y roles propios.",
                  u"Crea automaticamente il direttivo e le squadre con sezioni, canali e ruoli propri.",
                  u"Cria automaticamente a direção e as equipas com secções, canais e funções próprias."})},
      {QStringLiteral("teamCount"),
       spaceText({u"Anzahl Teams", u"Number of teams", u"Aantal teams", u"Nombre d'équipes", u"Número de equipos",
                  u"Numero di squadre", u"Número de equipas"})},
      {QStringLiteral("start"),
       spaceText({u"Einrichten starten", u"Start setup", u"Inrichting starten", u"Lancer la configuration",
                  u"Iniciar configuración", u"Avvia configurazione", u"Iniciar configuração"})},
      {QStringLiteral("doneTitle"),
       spaceText({u"Einrichtung abgeschlossen!", u"Setup complete!", u"Inrichting voltooid!",
                  u"Configuration terminée !", u"¡Configuración completada!", u"Configurazione completata!",
                  u"Configuração concluída!"})},
      {QStringLiteral("doneText"),
       spaceText({u"Die Vereinsstruktur ist fertig. Rollen und Zugriff kannst du in den Space-Einstellungen "
                  u"anpassen.",
                  u"The club structure is ready. You can configure roles and access in the space settings.",
                  u"De verenigingsstructuur is klaar. Rollen en toegang kun je aanpassen in de space-instellingen.",
                  u"La structure de l'association est prête. Tu peux ajuster les rôles et l'accès dans les "
                  u"paramètres de l'espace.",
                  u"La estructura del club está lista. Puedes ajustar los roles y el acceso en los ajustes del "
                  u"espacio.",
                  u"La struttura dell'associazione è pronta. Puoi modificare ruoli e accesso nelle impostazioni "
                  u"dello spazio.",
                  u"A estrutura do clube está pronta. Podes ajustar funções e acesso nas definições do espaço."})},
      {QStringLiteral("finish"),
       spaceText({u"Fertig", u"Done", u"Klaar", u"Terminé", u"Listo", u"Fatto", u"Concluído"})},
  };
}

int SetupKitRunState::headerIcon() const { return plugins::roomPluginIcon(QStringLiteral("groups_outlined")); }

KitRunState::RunBody SetupKitRunState::body() const {
  // Copied so that the run keeps the count it was started with, even if the wizard's count changes
  // or the wizard is destroyed while the run is going on.
  const int teams = m_teams;
  return [teams](std::shared_ptr<rooms::SetupKitRun> run, KitRunPorts ports) -> QCoro::Task<void> {
    // The lambda is itself a coroutine and its captures live in the lambda object, not in the
    // coroutine frame. drive() keeps that object alive by holding the RunBody as a parameter until
    // the await ends.
    co_await runClubKit(std::move(run), teams, std::move(ports));
  };
}

}  // namespace diz::kits

#include "moc_setup_kit_run_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
