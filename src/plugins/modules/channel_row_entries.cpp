/*
 * Gathers a channel's module bar entries into one row entry per module. The table kRowModules
 * decides everything fixed about the row: which modules it knows, their order and their labels.
 * rowIndexOf turns a plugin id into a table position, and channelRowEntries uses that position as
 * the slot to collect into.
 */
#include "plugins/modules/channel_row_entries.h"

#include <array>

namespace diz::plugins {

namespace {

// The array's size is written out and has to change with its rows: one row too many does not
// compile, and one too few leaves a last row with a null pluginId.
struct RowModule {
  const char* pluginId;
  // Empty: the entry keeps its own label (the core tools).
  const char16_t* label;
};

// The row's order; the labels are fixed German texts, shown as they stand in every language.
constexpr std::array<RowModule, 29> kRowModules{{
    {"polls", u"Umfragen"},
    {"shopping", nullptr},
    {"todo", nullptr},
    {"travel", nullptr},
    {"calendar", u"Kalender"},
    {"bierdeckel", u"Bierdeckel"},
    {"gruppenkasse", u"Gruppenkasse"},
    {"anwesenheit", u"Anwesenheit"},
    {"timetable", u"Stundenplan"},
    {"kanban", u"Kanban"},
    {"sprint", u"Sprint"},
    {"bulletin_board", u"Schwarzes Brett"},
    {"event_calendar", u"Termine"},
    {"inventory", u"Inventar"},
    {"work_plan", u"Arbeitsplan"},
    {"dienstplan", u"Dienstplan"},
    {"zeiterfassung", u"Zeiterfassung"},
    {"personalakte", u"Personalakte"},
    {"raumbuchung", u"Raumbuchung"},
    {"kursplan", u"Kursplan"},
    {"material", u"Materialbestellung"},
    {"auftrag", u"Auftragsbestätigung"},
    {"mappe", u"Mappen"},
    {"videokurs_start", u"Videokurse"},
    {"agenda", u"Agenda"},
    {"kassenbuch", u"Kassenbuch"},
    {"mitglieder", u"Mitglieder"},
    {"meeting_notes", u"DIZ Notes"},
    {"photo_gallery", u"Galerie"},
}};

// The comparison is exact, including upper and lower case.
std::optional<qsizetype> rowIndexOf(const QString& pluginId) {
  for (qsizetype i = 0; i < qsizetype(kRowModules.size()); ++i) {
    if (pluginId == QLatin1String(kRowModules.at(i).pluginId)) return i;
  }
  return std::nullopt;
}

}  // namespace

QString channelRowLabel(const QString& pluginId) {
  const std::optional<qsizetype> at = rowIndexOf(pluginId);
  if (!at || !kRowModules.at(*at).label) return {};
  return QString::fromUtf16(kRowModules.at(*at).label);
}

QList<ChannelRowEntry> channelRowEntries(const QList<ModuleEntry>& moduleBar) {
  std::array<std::optional<ChannelRowEntry>, kRowModules.size()> byModule;
  for (const ModuleEntry& entry : moduleBar) {
    const std::optional<qsizetype> at = rowIndexOf(entry.pluginId);
    if (!at) continue;
    std::optional<ChannelRowEntry>& slot = byModule.at(*at);
    // The module's first entry in the bar sets icon, mirroring and, without a fixed label, the
    // text; later ones only add a board.
    if (!slot) {
      slot = ChannelRowEntry{entry.icon, entry.mirrored, QString(), entry.pluginId, {}};
      const QString fixed = channelRowLabel(entry.pluginId);
      slot->label = fixed.isEmpty() ? entry.label : fixed;
    }
    slot->boards.append(entry);
  }
  QList<ChannelRowEntry> out;
  for (std::optional<ChannelRowEntry>& slot : byModule) {
    // Slots of modules without an entry stay empty and are skipped.
    if (slot) out.append(std::move(*slot));
  }
  return out;
}

}  // namespace diz::plugins
