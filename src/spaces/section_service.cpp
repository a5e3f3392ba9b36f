/*
 * Keeps the sections of a space as state entries: one entry per section under the section's id,
 * and one per placed channel under the channel's id, naming its section. Removing either means
 * writing an empty object, so the readers here treat empty content as no entry. Saving or deleting
 * a section and placing a channel write the state first and then pass the affected channels to one
 * process-wide hook; creating and reordering do not call it.
 */
#include "spaces/section_service.h"

#include "backend/base/lifetime_token.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "shared/local_id.h"
#include "spaces/space_backend.h"

#include <algorithm>

namespace diz::rooms {

namespace {

const QString kSectionEntryType = QStringLiteral("com.diz.section");
const QString kChannelSectionEntryType = QStringLiteral("com.diz.channel_section");

// A function-local static is built on first use, so the slot can be filled from any start-up code
// regardless of the order in which globals are initialised.
SectionChangeHook& sectionHookSlot() {
  static SectionChangeHook hook;
  return hook;
}

// Null and {} count as no content. A string, a number or an array, even an empty one, counts as
// content here, so callers that need an object test for that themselves.
bool hasNoContent(const Json& content) { return content.is_null() || (content.is_object() && content.empty()); }

}  // namespace

void setSectionChangeHook(SectionChangeHook hook) { sectionHookSlot() = std::move(hook); }

QCoro::Task<void> sectionChangeHook(QString spaceId, QStringList channelIds, std::optional<SpaceSection> section) {
  // A copy: the slot may be refilled while the call runs.
  const SectionChangeHook hook = sectionHookSlot();
  if (!hook || channelIds.isEmpty()) co_return;
  co_await hook(std::move(spaceId), std::move(channelIds), std::move(section));
}

QCoro::Task<QList<SpaceSection>> loadSections(QString spaceId) {
  const backend::StateContentMap entries = co_await spaceState().fetchStates(spaceId, kSectionEntryType);
  QList<SpaceSection> sections;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // The emptied record of a deleted section ends here without a log line, as does one without a
    // name; only an entry that has a name and still cannot be parsed is logged below.
    if (it.key().isEmpty() || hasNoContent(it.value()) || !it.value().is_object() || !it.value().contains("name") ||
        it.value()["name"].is_null()) {
      continue;
    }
    if (std::optional<SpaceSection> section = SpaceSection::fromState(it.key(), it.value())) {
      sections.append(std::move(*section));
    } else {
      log::devLog(QStringLiteral("Space"), QStringLiteral("Bereich ") + it.key() + QStringLiteral(" in ") + spaceId +
                                               QStringLiteral(" übersprungen: unlesbar"));
    }
  }
  // Stable, so that sections sharing the same order keep the sequence in which the entries were
  // read.
  std::stable_sort(sections.begin(), sections.end(),
                   [](const SpaceSection& a, const SpaceSection& b) { return a.order < b.order; });
  co_return sections;
}

// The section is placed by a fresh fetch, not by the cached state, so sections made on other
// devices count. The hook is not called, since no channel can point to an id generated just now.
QCoro::Task<SpaceSection> createSection(QString spaceId, QString name, bool isRestricted, QStringList allowedRoles) {
  SpaceSection section;
  section.id = shared::generateLocalId();
  section.name = std::move(name);
  section.isRestricted = isRestricted;
  section.allowedRoles = std::move(allowedRoles);
  const QList<SpaceSection> existing = co_await loadSections(spaceId);
  if (existing.isEmpty()) {
    section.order = 1;
  } else {
    // One above the highest order, not the count, because orders may have gaps: 1, 2 and 5 give 6.
    // After saveSectionOrder has numbered three sections 0, 1 and 2, the next one gets 3.
    qint64 top = existing.first().order;
    for (const SpaceSection& s : existing) top = std::max(top, s.order);
    section.order = top + 1;
  }
  co_await spaceState().writeState(spaceId, kSectionEntryType, section.id, section.toJson());
  co_return section;
}

QCoro::Task<void> saveRole(QString spaceId, SpaceRole role) {
  co_await spaceState().writeState(std::move(spaceId), QStringLiteral("com.diz.role"), role.id, role.toJson());
}

QCoro::Task<void> saveSection(QString spaceId, SpaceSection section) {
  co_await spaceState().writeState(spaceId, kSectionEntryType, section.id, section.toJson());
  QStringList channels;
  // Read after the write. The move of the section into the hook must stay last, because the loop
  // still compares with its id.
  const ChannelSectionMap placed = channelSections(spaceId);
  for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
    if (it.value().id == section.id) channels.append(it.key());
  }
  co_await sectionChangeHook(std::move(spaceId), std::move(channels), std::move(section));
}

QCoro::Task<void> assignChannelToSection(QString spaceId, QString channelId, QString sectionId) {
  Json placement = Json::object();
  placement["section_id"] = toStdString(sectionId);
  co_await spaceState().writeState(spaceId, kChannelSectionEntryType, channelId, std::move(placement));
  // Stays empty when the cache does not know the section id; the hook then gets the channel with
  // no section, the same as after a deletion.
  std::optional<SpaceSection> section;
  for (const SpaceSection& cached : cachedSections(spaceId)) {
    if (cached.id == sectionId) section = cached;
  }
  QStringList channels;
  channels.append(channelId);
  co_await sectionChangeHook(std::move(spaceId), std::move(channels), std::move(section));
}

QList<QPair<QString, QString>> spaceChannelSectionMap(const QString& spaceId) {
  QList<QPair<QString, QString>> map;
  const backend::StateContentMap entries = spaceState().readStates(spaceId, kChannelSectionEntryType);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (it.key().isEmpty() || !it.value().is_object()) continue;
    const auto id = it.value().find("section_id");
    // Detached channels, whose entry is {}, drop out here, and so does an id that is not a string;
    // the type test must come before get_ref, which demands a string.
    if (id == it.value().end() || !id->is_string() || id->get_ref<const std::string&>().empty()) continue;
    map.append({it.key(), toQString(id->get_ref<const std::string&>())});
  }
  return map;
}

QCoro::Task<void> deleteSection(QString spaceId, QString sectionId) {
  co_await spaceState().writeState(spaceId, kSectionEntryType, sectionId, Json::object());
  QStringList detached;
  // The map is a list of its own built before the loop, so emptying placements inside the loop
  // does not disturb the iteration.
  for (const auto& [channel, section] : spaceChannelSectionMap(spaceId)) {
    if (section != sectionId) continue;
    detached.append(channel);
    co_await spaceState().writeState(spaceId, kChannelSectionEntryType, channel, Json::object());
  }
  // Without a section the hook falls back to the channels' own rules. It does not run when no
  // channel was placed in the section.
  co_await sectionChangeHook(std::move(spaceId), std::move(detached), std::nullopt);
}

QCoro::Task<void> saveSectionOrder(QString spaceId, QStringList orderedIds) {
  const QList<SpaceSection> loaded = co_await loadSections(spaceId);
  for (qsizetype i = 0; i < orderedIds.size(); ++i) {
    const auto found = std::find_if(loaded.cbegin(), loaded.cend(),
                                    [&](const SpaceSection& section) { return section.id == orderedIds.at(i); });
    // With A=0, B=1, C=2 and the list B, A, C, B is written with 0 and A with 1, while C already
    // has 2 and costs no write. An unknown id is passed over but still uses up its position.
    if (found == loaded.cend() || found->order == i) continue;
    co_await spaceState().writeState(spaceId, kSectionEntryType, found->id,
                                     found->copyWith(std::nullopt, qint64(i)).toJson());
  }
}

QCoro::Task<void> reloadSpaceState(QString spaceId) {
  // Failures of the full load below reach the caller; only those of the log read after it are
  // swallowed.
  if (!spaceRooms().room(spaceId)) co_return;
  co_await spaceRooms().loadFullState(spaceId);
  try {
    co_await spaceState().fetchStateLog(spaceId);
  } catch (const backend::ObjectGone&) {
    // Must stay ahead of the catch-all, which would otherwise swallow the signal that the objects
    // behind the task are gone and let it go on.
    throw;
  } catch (...) {
    // The log only warms the core's store; the screen reads the state loaded above.
  }
}

QList<QPair<QString, QString>> wipeableStateEntries(const QList<StateEntry>& entries) {
  QList<QPair<QString, QString>> chosen;
  for (const StateEntry& entry : entries) {
    // Entries already emptied are left out, so a repeated wipe writes only what is still there.
    // The closing dot in the prefix matters: "com.dizzy.note" does not match.
    if (hasNoContent(entry.content) || !entry.type.startsWith(QStringLiteral("com.diz."))) continue;
    chosen.append({entry.type, entry.stateKey});
  }
  return chosen;
}

}  // namespace diz::rooms
