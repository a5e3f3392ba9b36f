/*
 * Furnishes a space for a club: five board roles, a role per team, a board section with four
 * channels and a section with three channels for each team. runClubKit creates the roles first
 * because sections and channels are given their ids. The tables are tied together by position: the
 * order in clubBoardRoles sets the indexes used in boardChannels and in runClubKit. Progress and
 * the counts of created channels and failed steps live in the shared run.
 */
#include "spaces/kits/club_kit.h"

#include "backend/vault/vault_ring_id.h"
#include "spaces/tab/space_texts.h"

#include <array>
#include <optional>

namespace diz::kits {

namespace {

using namespace std::chrono_literals;

// The seven texts go by position: German, English, Dutch, French, Spanish, Italian, Portuguese. A
// text in the wrong place shows up in the wrong language.
QString named(const std::array<const char16_t*, 7>& texts) { return spacenav::spaceText(texts); }

QString boardGeneral() {
  return named({u"Allgemein", u"General", u"Algemeen", u"Général", u"General", u"Generale", u"Geral"});
}

// The management's role and its channel share the name.
QString managementName() {
  return named({u"Geschäftsführung", u"Management", u"Directie", u"Direction", u"Gerencia", u"Direzione", u"Gerência"});
}

struct BoardChannel {
  QString name;
  // Indexes into the board roles, in the channel's order.
  QList<int> allowed;
  // Empty when the channel names no writers of its own; runClubKit then passes no write list at
  // all.
  QList<int> writers;
};

// Vorsitz 0, Geschäftsführung 1, Kassenwart 2, Kassenprüfung 3, Vorstand 4.
QList<BoardChannel> boardChannels() {
  // The finance channel shows how the lists differ: allowed {2, 0, 1, 3} lets the auditor in,
  // writers {2, 0, 1} leaves him out, and role 4 appears in neither.
  return {
      {boardGeneral(), {0, 1, 2, 3, 4}, {}},
      {named({u"Finanzen", u"Finances", u"Financiën", u"Finances", u"Finanzas", u"Finanze", u"Finanças"}),
       {2, 0, 1, 3},
       {2, 0, 1}},
      {managementName(), {1, 0}, {}},
      {named({u"Planung", u"Planning", u"Planning", u"Planification", u"Planificación", u"Pianificazione",
              u"Planeamento"}),
       {0, 1, 2, 3, 4},
       {}},
  };
}

// The result follows the order of the indexes, not that of ids: {2, 0, 1} gives the ids of the
// treasurer, the chair and the management. Each index must lie within ids.
QStringList pick(const QStringList& ids, const QList<int>& indexes) {
  QStringList picked;
  for (const int index : indexes) picked.append(ids.at(index));
  return picked;
}

}  // namespace

// Teams count from 1, so team 1 gets the second colour, team 10 the first, and team 11 the same as
// team 1. The number must not be negative, or the index falls outside the palette.
QString teamColour(int team) {
  static const std::array<const char*, 10> palette = {"#E74C3C", "#E67E22", "#F1C40F", "#2ECC71", "#1ABC9C",
                                                      "#3498DB", "#9B59B6", "#E91E63", "#00BCD4", "#FF5722"};
  return QString::fromLatin1(palette.at(std::size_t(team % 10)));
}

QString teamName(int team) { return QStringLiteral("Team ") + QString::number(team); }

// The order is fixed: boardChannels and runClubKit address these roles by position, so a role
// inserted or moved here shifts access to the wrong one. In roleImpliedLevel the chair's flags
// count 99, while those set for management, treasurer and board count 50.
QList<ClubBoardRole> clubBoardRoles() {
  rooms::RolePermissions all;
  all.manageRoles = all.manageChannels = all.kickMembers = all.banMembers = true;
  all.inviteMembers = all.manageSpace = all.managePlugins = all.manageNotes = true;
  rooms::RolePermissions management;
  management.manageChannels = management.kickMembers = management.inviteMembers = true;
  management.managePlugins = management.manageNotes = true;
  rooms::RolePermissions treasurer;
  treasurer.inviteMembers = treasurer.managePlugins = true;
  rooms::RolePermissions board;
  board.kickMembers = board.inviteMembers = true;
  return {
      {named({u"Vorsitz", u"Chair", u"Voorzitter", u"Présidence", u"Presidencia", u"Presidenza", u"Presidência"}),
       QStringLiteral("#C0392B"), all},
      {managementName(), QStringLiteral("#E67E22"), management},
      {named({u"Kassenwart", u"Treasurer", u"Penningmeester", u"Trésorier", u"Tesorero", u"Tesoriere", u"Tesoureiro"}),
       QStringLiteral("#16A085"), treasurer},
      {named({u"Kassenprüfung", u"Auditor", u"Kascontrole", u"Vérification des comptes", u"Auditoría",
              u"Revisione dei conti", u"Auditoria"}),
       QStringLiteral("#7F8C8D"), rooms::RolePermissions{}},
      {boardSectionName(), QStringLiteral("#E74C3C"), board},
  };
}

// Used both for the fifth board role and for the board's section, which therefore carry the same
// name.
QString boardSectionName() {
  return named({u"Vorstand", u"Board", u"Bestuur", u"Bureau", u"Junta directiva", u"Direttivo", u"Direção"});
}

QStringList boardChannelNames() {
  QStringList names;
  for (const BoardChannel& channel : boardChannels()) names.append(channel.name);
  return names;
}

// The second entry must remain the team chat, because runClubKit picks out position 1 to restrict
// it to the team.
QStringList teamChannelNames() {
  return {named({u"Organisation", u"Organization", u"Organisatie", u"Organisation", u"Organización", u"Organizzazione",
                 u"Organização"}),
          named({u"Team-Chat", u"Team Chat", u"Teamchat", u"Chat d'équipe", u"Chat del equipo", u"Chat della squadra",
                 u"Chat da equipa"}),
          boardGeneral()};
}

// Holds run by value, so the shared state lives as long as the coroutine. With teams at 0 both
// team loops are skipped and just the board's part is set up.
QCoro::Task<void> runClubKit(std::shared_ptr<rooms::SetupKitRun> run, int teams, KitRunPorts ports) {
  const QString space = run->spaceId;
  // The roles: the board's five, then one per team.
  // Lists a loop walks across waits are named: the compiler ends a loop's temporary too early.
  const QList<ClubBoardRole> boardRoles = clubBoardRoles();
  QStringList board;
  for (const ClubBoardRole& role : boardRoles) {
    const QString id = co_await rooms::createKitRole(*run, role.name, role.colour, role.permissions);
    // One id is appended per role, which keeps the positions in board equal to those in
    // clubBoardRoles.
    board.append(id);
  }
  QStringList team;
  for (int n = 1; n <= teams; ++n) {
    const QString name = teamName(n);
    const QString colour = teamColour(n);
    const rooms::RolePermissions none;
    const QString id = co_await rooms::createKitRole(*run, name, colour, none);
    // Team n ends up at position n - 1, which the section loop below relies on.
    team.append(id);
  }

  // The board's section with its own key ring, when this device can keep one.
  const QString boardName = boardSectionName();
  run->appendLogLine(QStringLiteral("Erstelle Bereich ") + rooms::kitQuoted(boardName) + QStringLiteral("…"));
  const rooms::SpaceSection boardSection = co_await ports.createSection(space, boardName, true, board);
  co_await run->pause(500ms);
  run->appendLogLine(QStringLiteral("Erstelle Schlüsselring für ") + rooms::kitQuoted(boardName) + QStringLiteral("…"));
  // Stays unset when no ring was made, and the board's channels are then created without one of
  // their own.
  std::optional<QString> ring;
  const QStringList noChannels;
  const QString boardId = boardSection.id;
  // Runs before the board's channels exist, hence the empty channel list; each channel is handed
  // the ring when it is created.
  const bool ownRing = co_await ports.createSectionKeyRing(boardId, noChannels, space);
  if (ownRing) {
    ring = backend::composeRingId(space, boardSection.id);
  } else {
    run->appendLogLine(QStringLiteral("  ⚠ Schlüsselring nicht angelegt, Bereich nutzt den Space-Ring"));
  }
  const QList<BoardChannel> boardList = boardChannels();
  for (const BoardChannel& channel : boardList) {
    run->appendLogLine(QStringLiteral("  → Channel ") + rooms::kitQuoted(channel.name));
    const QStringList writers = pick(board, channel.writers);
    std::optional<QStringList> writeRoles;
    // Left unset, rather than set to an empty list, for channels without writers.
    if (!writers.isEmpty()) writeRoles = writers;
    const QStringList allowed = pick(board, channel.allowed);
    const QString channelName = channel.name;
    co_await rooms::createKitChannel(*run, channelName, boardId, allowed, writeRoles, true, ring);
    co_await run->pause(800ms);
  }

  // A section per team; its organisation and general channels are open to the board too.
  const QStringList channels = teamChannelNames();
  for (int n = 1; n <= teams; ++n) {
    const QString name = teamName(n);
    const QString own = team.at(n - 1);  // NOLINT(performance-unnecessary-copy-initialization)
    // Takes roles 0 to 2 and then role 4, which leaves out the auditor at position 3, and adds the
    // team's own role: five ids in all.
    QStringList withBoard = board.mid(0, 3);
    withBoard << board.at(4) << own;
    run->appendLogLine(QStringLiteral("Erstelle Bereich ") + rooms::kitQuoted(name) + QStringLiteral("…"));
    const rooms::SpaceSection section = co_await ports.createSection(space, name, true, withBoard);
    co_await run->pause(500ms);
    for (int c = 0; c < channels.size(); ++c) {
      run->appendLogLine(QStringLiteral("  → Channel ") + rooms::kitQuoted(channels.at(c)));
      // Built before the wait: the compiler cannot keep a list literal across it.
      QStringList allowed = withBoard;
      // Position 1 is the team chat, which names only the team's role although its section also
      // names the board's.
      if (c == 1) allowed = QStringList(own);
      const QString channelName = channels.at(c);  // NOLINT(performance-unnecessary-copy-initialization)
      const QString sectionId = section.id;
      co_await rooms::createKitChannel(*run, channelName, sectionId, allowed);
      co_await run->pause(800ms);
    }
  }

  // Three channels per team and four for the board, so 2 teams give 10. The numbers are written
  // out here and must follow the lengths of teamChannelNames and boardChannels.
  const int planned = 3 * teams + 4;
  const bool failures = run->failedSteps > 0;
  run->appendLogLine(QString());
  run->appendLogLine(failures ? QStringLiteral("⚠ Einrichtung mit Fehlern abgeschlossen")
                              : QStringLiteral("✓ Einrichtung abgeschlossen!"));
  // Five board roles and one per team, then one board section and one per team: 2 teams give 7
  // roles and 3 sections. Both figures are worked out from teams, while the channel line below
  // uses the run's own count.
  run->appendLogLine(QStringLiteral("  ") + QString::number(teams + 5) + QStringLiteral(" Rollen erstellt"));
  run->appendLogLine(QStringLiteral("  ") + QString::number(teams + 1) + QStringLiteral(" Bereiche erstellt"));
  QString counted = QStringLiteral("  ") + QString::number(run->channelsCreated) + QStringLiteral(" von ") +
                    QString::number(planned) + QStringLiteral(" Channels erstellt");
  if (failures)
    counted += QStringLiteral(" (") + QString::number(run->failedSteps) + QStringLiteral(" fehlgeschlagen)");
  run->appendLogLine(counted);
}

}  // namespace diz::kits
