/*
 * Decrypts room state on its way out of the cache and encrypts protected content on its way in. A
 * read resolves the room's ring, asks for missing keys in the background and passes each item
 * through decryptStateContent, which leaves out what it cannot open. A write takes the current
 * epoch, makes sure no unreadable envelope would be replaced, and only then encrypts and stores.
 * Opened results are kept by item and by type; ring changes and clearCaches drop the lists kept by
 * type. Coroutines check their lifetime guard after an await before they use the members again.
 */
#include "backend/vault/room_vault.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_api.h"
#include "backend/state/room_state_fill.h"
#include "backend/state/state_write_key.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <algorithm>

namespace diz::backend {

namespace {

const QString kVaultType = QStringLiteral("com.diz.vault");
const QString kChannelSectionType = QStringLiteral("com.diz.channel_section");
// Takes the place of the state type when time content is sealed and opened. Both ways must use the
// same label, since it goes into the additional data.
const QString kTimeLabel = QStringLiteral("com.diz.zeit.inhalt");
const QString kDiz = QStringLiteral("com.diz.");

void storeLog(const QString& text) { log::devLog(QStringLiteral("VaultPluginStore: ") + text); }

// Missing object, missing member and a member that is no string all come out as an empty text,
// which resolveRingId takes as "not named".
QString textMember(const std::optional<Json>& object, const char* key) {
  if (!object || !object->is_object()) return {};
  const auto it = object->find(key);
  if (it == object->end() || !it->is_string()) return {};
  return toQString(it->get<std::string>());
}

bool isExempt(const QString& type) { return vaultExemptStateTypes().contains(type); }

// The request function is held by this frame: its closure outlives the vault's slot.
QCoro::Task<void> askRing(RoomVault::RingRequest request, QString ringId, QString failureText) {
  try {
    // The false is the request's force flag. A failure ends in the log, because callers start this
    // as background work and have nobody to hand an exception to.
    co_await request(std::move(ringId), false);
  } catch (...) {
    storeLog(failureText + errorText(std::current_exception()));
  }
}

}  // namespace

RoomVault::RoomVault(Parts parts) : m_parts(parts) {
  connect(&m_parts.rings.changeSignal(), &VaultRingChanges::changed, this, &RoomVault::dropOpened);
}

RoomVault::~RoomVault() = default;

// The closures hold a bare this, so the road may be called only while the vault lives. Those that
// start coroutines take their arguments by value and move them on, which lets the coroutine frame
// own them across its awaits.
VaultRoad RoomVault::road() {
  VaultRoad road;
  road.checkWriteAllowed = [this](const QString& roomId, const QString& type, const VaultRoad::RingId& ringId) {
    checkWriteAllowed(roomId, type, ringId);
  };
  road.checkOverwrite = [this](QString roomId, QString type, QString stateKey, VaultRoad::RingId ringId) {
    return checkOverwrite(std::move(roomId), std::move(type), std::move(stateKey), std::move(ringId));
  };
  road.readState = [this](const QString& roomId, const QString& type, const QString& stateKey,
                          const VaultRoad::RingId& ringId) {
    return readDecryptedState(roomId, type, stateKey, ringId);
  };
  road.readStates = [this](const QString& roomId, const QString& type, const VaultRoad::RingId& ringId) {
    return readCachedStates(roomId, type, ringId);
  };
  road.readPlainItems = [this](const QString& roomId, const QString& type, const VaultRoad::RingId& ringId) {
    return readPlainItems(roomId, type, ringId);
  };
  road.readStatesWithSender = [this](const QString& roomId, const QString& type) {
    return readCachedStatesWithSender(roomId, type);
  };
  road.readDecryptedStates = [this](QString roomId, QString type) {
    return readDecryptedStates(std::move(roomId), std::move(type));
  };
  road.writeEncryptedState = [this](QString roomId, QString type, QString stateKey, Json content,
                                    VaultRoad::RingId ringId) {
    return writeEncryptedState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content),
                               std::move(ringId));
  };
  // Goes straight to requestRingKeys and so past the "already asked" test of requestKeysIfMissing:
  // an explicit call tries again even when a read has asked before.
  road.openRing = [this](const QString& ringId) { startDetached(requestRingKeys(ringId)); };
  road.clearCaches = [this] { clearCaches(); };
  road.sealTimeContent = [this](QString roomId, QString stateKey, Json content, QString ringId) {
    return sealTimeContent(std::move(roomId), std::move(stateKey), std::move(content), std::move(ringId));
  };
  return road;
}

// The switch of a section is kept in its space, as vault state with the section's id as state key.
bool RoomVault::isSectionVaultEnabled(const QString& spaceId, const QString& sectionId) {
  return isVaultMetaEnabled(m_parts.fill.readCachedState(spaceId, kVaultType, sectionId));
}

// A space or an unknown room is its own ring. Any other room belongs to its first parent space, or
// to itself when it has none; its own pointer and the space's section entry then refine that.
QString RoomVault::ringIdFor(const QString& roomId) {
  const std::optional<DizRoom> room = m_parts.rooms.room(roomId);
  if (!room || room->isSpace) return roomId;
  const QString spaceId = room->parentSpaceIds.isEmpty() ? roomId : room->parentSpaceIds.first();
  const std::optional<Json> pointer = m_parts.fill.readCachedState(roomId, kVaultType, QString());
  const std::optional<Json> channelSection = m_parts.fill.readCachedState(spaceId, kChannelSectionType, roomId);
  return resolveRingId([this, &spaceId](const QString& section) { return isSectionVaultEnabled(spaceId, section); },
                       channelSection, spaceId, pointer);
}

QString RoomVault::resolveRingId(const SectionCheck& sectionCheck, const std::optional<Json>& channelSection,
                                 const QString& spaceId, const std::optional<Json>& pointer) {
  const QString pointed = textMember(pointer, "ring");
  // A pointer out of the room's space is not followed and ends at the space's ring, without a look
  // at the section. With space S, a pointer into T gives S, even if the channel sits in a section
  // with its vault on.
  if (!pointed.isEmpty()) return ringRoomOf(pointed) == spaceId ? pointed : spaceId;
  const QString section = textMember(channelSection, "section_id");
  if (!section.isEmpty() && sectionCheck && sectionCheck(section)) return composeRingId(spaceId, section);
  return spaceId;
}

QString RoomVault::ringOrResolved(const QString& roomId, const std::optional<QString>& ringId) {
  return ringId ? *ringId : ringIdFor(roomId);
}

// Deletion content stays plain, so a deletion needs no key of its own. It still has to pass
// checkOverwrite on the way through writeEncryptedState.
bool RoomVault::isProtectedStateType(const QString& ringId, const QString& type, const Json& content) const {
  return type.startsWith(kDiz) && !isExempt(type) && !isDeletionContent(content) &&
         m_parts.rings.isVaultEnabled(ringId);
}

std::optional<Json> RoomVault::readDecryptedState(const QString& roomId, const QString& type, const QString& stateKey,
                                                  const std::optional<QString>& ringId) {
  const std::optional<Json> content = m_parts.fill.readCachedState(roomId, type, stateKey);
  if (!content) return std::nullopt;
  const QString ring = ringOrResolved(roomId, ringId);
  // Sets off the loading of the ring but does not wait for it, so this read may still come out
  // empty. Exempt types never ask for keys.
  if (!isExempt(type)) ensureRingOpenGuarded(ring);
  return decryptStateContent(roomId, type, stateKey, *content, ring);
}

StateContentMap RoomVault::readCachedStates(const QString& roomId, const QString& type,
                                            const std::optional<QString>& ringId) {
  StateContentMap cached = m_parts.fill.readAllCached(roomId, type);
  if (cached.isEmpty()) return {};
  const QString ring = ringOrResolved(roomId, ringId);
  if (!isExempt(type)) ensureRingOpenGuarded(ring);
  // Nothing sealed (most types, every room without a vault): the cached items as they are.
  if (std::none_of(cached.cbegin(), cached.cend(), [](const Json& content) { return isVaultEnvelope(content); })) {
    // Clears the count an earlier read may have left for this type.
    noteLockedCount(ring, type, 0);
    return cached;
  }
  int locked = 0;
  // Called by decryptStateContent for each envelope it cannot open. Of five items with two
  // unreadable ones, three are returned and the count is 2.
  const auto countMissing = [&locked] { ++locked; };
  StateContentMap out;
  for (auto it = cached.cbegin(); it != cached.cend(); ++it) {
    if (std::optional<Json> content = decryptStateContent(roomId, type, it.key(), it.value(), ring, countMissing)) {
      out[it.key()] = std::move(*content);
    }
  }
  noteLockedCount(ring, type, locked);
  reportVaultContradiction(ring, type, locked);
  return out;
}

// The kept list is reused as long as the cache's version is the same, followed up when it differs,
// and built from nothing when there is none. An entry without sealed items is not kept.
std::optional<StateItems> RoomVault::readPlainItems(const QString& roomId, const QString& type,
                                                    const std::optional<QString>& ringId) {
  std::optional<StateItems> items = m_parts.fill.cachedItems(roomId, type);
  // None means the type is not loaded; a loaded type without items gives an empty list instead.
  if (!items) return std::nullopt;
  // What readCachedStates does on this way: the read counted, the ring asked for, the locked
  // items counted.
  m_parts.fill.countAllRead();
  if (items->isEmpty()) return items;
  const QString ring = ringOrResolved(roomId, ringId);
  if (!isExempt(type)) ensureRingOpenGuarded(ring);
  const QString key = roomId + QLatin1Char('|') + type + QLatin1Char('|') + ring;
  auto found = m_openedTypes.find(key);
  // The search for envelopes runs only when nothing is kept. Otherwise the kept marks already tell
  // how many items are sealed.
  if (found == m_openedTypes.end()) {
    const auto sealed = [](const StateItems::Item& item) { return isVaultEnvelope(item.record.content); };
    if (std::none_of(items->begin(), items->end(), sealed)) {
      noteLockedCount(ring, type, 0);
      return items;
    }
  } else if (found->itemsVersion == items->version()) {
    // Copied before the count is noted: a listener that reads again may change the kept ones.
    const StateItems opened = found->opened;
    const int locked = found->locked;
    noteLockedCount(ring, type, locked);
    reportVaultContradiction(ring, type, locked);
    return opened;
  }
  // Taken out while it is brought up: what the opening sets off cannot change it meanwhile.
  OpenedType kept;
  if (found != m_openedTypes.end()) {
    kept = std::move(*found);
    m_openedTypes.erase(found);
  }
  kept.ring = ring;
  // Opening an item can ask for an epoch and so set off other work. The entry is out of the hash
  // by then, where dropOpened cannot reach it, so this number is how a change in between is
  // noticed.
  const quint64 ringChanges = m_ringChanges;
  followOpened(kept, roomId, type, *items);
  // The last sealed item has gone or turned plain: the cache's own list is enough, and the entry
  // taken out above is not put back.
  if (kept.sealed == 0) {
    noteLockedCount(ring, type, 0);
    return items;
  }
  // Taken before kept is moved into the hash, and before the count is noted, since listeners of
  // that signal may read again.
  const StateItems opened = kept.opened;
  const int locked = kept.locked;
  // A ring that changed while the items were opened leaves nothing kept: the next read opens
  // them anew.
  if (ringChanges == m_ringChanges) m_openedTypes.emplace(key, std::move(kept));
  noteLockedCount(ring, type, locked);
  reportVaultContradiction(ring, type, locked);
  return opened;
}

// Walks marks and items side by side, both in key order. With marks a, b, d and items a, b (new
// version), c, d, the first loop keeps a and takes b anew in place, then stops at c. The merge
// opens c, takes over the mark of d, and the marks end as a, b, c, d.
void RoomVault::followOpened(OpenedType& kept, const QString& roomId, const QString& type, const StateItems& items) {
  using Mark = OpenedType::Mark;
  using Seen = OpenedType::Seen;
  // A locked item counts in both sums, an opened one only in sealed, a plain one in neither.
  const auto count = [&kept](const Mark& mark, int sign) {
    if (mark.seen == Seen::Plain) return;
    kept.sealed += sign;
    if (mark.seen == Seen::Locked) kept.locked += sign;
  };
  // The item taken anew: plain as it is, sealed opened, else locked and left out.
  const auto take = [&](const StateItems::Item& item, const Mark* before) {
    Mark mark{item.stateKey, item.version, Seen::Plain};
    if (!isVaultEnvelope(item.record.content)) {
      kept.opened.putKept(item);
    } else if (std::optional<Json> content =
                   decryptStateContent(roomId, type, item.stateKey, item.record.content, kept.ring)) {
      mark.seen = Seen::Opened;
      // The opened item carries the version of its cached one, so readers can compare versions as
      // they would on the cache's list.
      kept.opened.putKept(
          {item.stateKey, StateRecord{std::move(*content), item.record.sender, item.record.time}, item.version});
    } else {
      mark.seen = Seen::Locked;
      // A locked item was never in the opened list. Only one that was readable before has to be
      // taken out, or readers would go on seeing its old content.
      if (before && before->seen != Seen::Locked) kept.opened.remove(item.stateKey);
    }
    // The old state is taken off before the new one is added: an item going from opened to locked
    // leaves sealed as it was and raises locked by one.
    if (before) count(*before, -1);
    count(mark, 1);
    return mark;
  };
  // For a key the cache no longer holds: its item leaves the opened list and its share leaves the
  // counts.
  const auto gone = [&](const Mark& mark) {
    if (mark.seen != Seen::Locked) kept.opened.remove(mark.key);
    count(mark, -1);
  };
  QList<Mark>& marks = kept.marks;
  // A first opening opens (and keeps) most items at once.
  if (marks.isEmpty()) m_decryptCache.reserve(m_decryptCache.size() + items.size());
  // The same keys in the same places (most changes): the items of a new version are taken anew
  // where they stand.
  qsizetype at = 0;
  auto item = items.begin();
  for (; item != items.end() && at < marks.size() && marks.at(at).key == item->stateKey; ++item, ++at) {
    if (marks.at(at).version != item->version) marks[at] = take(*item, &marks.at(at));
  }
  // Both lists must end together. If only one did, keys were added or removed at the end and the
  // merge below has to run.
  if (item == items.end() && at == marks.size()) {
    kept.itemsVersion = items.version();
    return;
  }
  // Keys came or went from here on: the rest is merged anew, taking over what stayed.
  QList<Mark> rest;
  rest.reserve(items.end() - item);
  qsizetype old = at;
  for (; item != items.end(); ++item) {
    while (old < marks.size() && marks.at(old).key < item->stateKey) gone(marks.at(old++));
    const Mark* before = (old < marks.size() && marks.at(old).key == item->stateKey) ? &marks.at(old) : nullptr;
    // The same version keeps its mark without a new decrypt, a locked one too. Such an item is
    // tried again only when its version changes or the whole entry is dropped.
    rest.append(before && before->version == item->version ? *before : take(*item, before));
    if (before) ++old;
  }
  while (old < marks.size()) gone(marks.at(old++));
  // The old marks are cut only now, because before points into them during the merge.
  marks.resize(at);
  marks.append(std::move(rest));
  kept.itemsVersion = items.version();
}

void RoomVault::dropOpened(const QString& ringId) {
  // Raised for any ring, even if nothing is kept under it, so that a readPlainItems in the middle
  // of opening items sees the change and keeps nothing.
  ++m_ringChanges;
  if (ringId.isEmpty()) {
    m_openedTypes.clear();
    return;
  }
  for (auto it = m_openedTypes.begin(); it != m_openedTypes.end();) {
    // A section's items may be sealed with its space's keys.
    const bool under = it->ring == ringId || ringRoomOf(it->ring) == ringId;
    it = under ? m_openedTypes.erase(it) : std::next(it);
  }
}

// Asks for keys as the other cached reads do, but notes no locked count and reports no
// contradiction.
StateSenderMap RoomVault::readCachedStatesWithSender(const QString& roomId, const QString& type) {
  StateSenderMap cached = m_parts.fill.readAllWithSender(roomId, type);
  if (cached.isEmpty()) return {};
  const QString ring = ringIdFor(roomId);
  if (!isExempt(type)) ensureRingOpenGuarded(ring);
  // Nothing sealed: the cached items as they are, not copied once more.
  if (std::none_of(cached.cbegin(), cached.cend(),
                   [](const ContentWithSender& item) { return isVaultEnvelope(item.content); })) {
    return cached;
  }
  StateSenderMap out;
  for (auto it = cached.cbegin(); it != cached.cend(); ++it) {
    if (std::optional<Json> content = decryptStateContent(roomId, type, it.key(), it.value().content, ring)) {
      out.insert(it.key(), ContentWithSender{std::move(*content), it.value().sender});
    }
  }
  return out;
}

QCoro::Task<StateContentMap> RoomVault::readDecryptedStates(QString roomId, QString type) {
  const LifetimeGuard guard = m_lifetime.guard();
  const StateContentMap fetched = co_await m_parts.api.fetchAll(roomId, type);
  guard.check();
  const QString ring = ringIdFor(roomId);
  StateContentMap out;
  // What the server holds that this device cannot read: left out here, but never overwritten.
  StateContentMap locked;
  for (auto it = fetched.cbegin(); it != fetched.cend(); ++it) {
    if (std::optional<Json> content = decryptStateContent(roomId, type, it.key(), it.value(), ring)) {
      out[it.key()] = std::move(*content);
    } else {
      locked.insert(it.key(), it.value());
    }
  }
  // The note is replaced as a whole with each fetch, so it tells of the newest one only.
  // checkOverwrite uses it for items the cache does not show as sealed.
  if (locked.isEmpty()) {
    m_fetchedLocked.remove({roomId, type});
  } else {
    m_fetchedLocked.insert({roomId, type}, locked);
  }
  co_return out;
}

std::optional<Json> RoomVault::decryptTimeTrackingPayload(const QString& roomId, const QString& stateKey,
                                                          const Json& content, const QString& ringId) {
  if (!isVaultEnvelope(content)) return content;
  ensureRingOpenGuarded(ringId);
  // The label must be the one sealTimeContent used: room, label and state key form the additional
  // data, and an envelope opened with other data does not pass the decryption.
  return decryptStateContent(roomId, kTimeLabel, stateKey, content, ringId);
}

std::optional<Json> RoomVault::decryptStateContent(const QString& roomId, const QString& type, const QString& stateKey,
                                                   const Json& content, const QString& ringId,
                                                   const std::function<void()>& onMissing) {
  if (!isVaultEnvelope(content)) return content;
  const QByteArray cacheKey = vaultAad(roomId, type, stateKey);
  // A hit needs the whole envelope to be equal and then needs no key lookup. Misses are not
  // stored, so a locked item is tried again on the next call.
  if (const auto cached = m_decryptCache.constFind(cacheKey);
      cached != m_decryptCache.cend() && cached->envelope == content) {
    return cached->content;
  }
  // Most items of a read name the key its ring opened last: its text is made once.
  if (const std::string& named = content["kid"].get_ref<const std::string&>(); named != m_lastKid) {
    m_lastKidText = toQString(named);
    m_lastKid = named;
  }
  // A copy, so that work set off further down cannot change the id under this call by decrypting
  // another envelope.
  const QString kid = m_lastKidText;
  std::optional<QByteArray> key;
  const std::optional<RingKeysView> view = m_parts.rings.openRingKeys(ringId);
  if (view) {
    if (const auto it = view->constFind(kid); it != view->cend()) key = *it;
    if (!key && isSectionRing(ringId)) {
      // Epochs from before the section had its own ring were made with the space's key.
      if (const std::optional<RingKeysView> space = m_parts.rings.openRingKeys(ringRoomOf(ringId))) {
        if (const auto it = space->constFind(kid); it != space->cend()) key = *it;
      }
    }
  }
  // Three ways to stay locked: no open ring, an open ring without this epoch, or a key that does
  // not fit. Only the second asks for the epoch; a ring that is not open is the concern of
  // ensureRingOpenGuarded, and a key that is here but fails would not be helped by asking.
  if (key) {
    if (std::optional<Json> plain = tryDecryptEnvelopeWithAad(content, type, *key, stateKey, cacheKey)) {
      // The entry replaces the one of the item's former envelope, so the cache holds at most one
      // per item.
      return m_decryptCache.emplace(cacheKey, Decrypted{content, std::move(*plain)})->content;
    }
  } else if (view && !kid.isEmpty()) {
    requestEpoch(ringId, kid);
  }
  if (onMissing) onMissing();
  return std::nullopt;
}

// Answers at once from what is open now and loads nothing. A closed ring that is no section's
// passes here; epochForWrite loads it later if the content has to be encrypted.
void RoomVault::checkWriteAllowed(const QString& roomId, const QString& type, const std::optional<QString>& ringId) {
  const QString ring = ringOrResolved(roomId, ringId);
  if (!isSectionRing(ring) || isExempt(type) || !m_parts.rings.isVaultEnabled(ring)) return;
  if (!m_parts.rings.openRingKeys(ring)) {
    throw PluginDataLockedException(QStringLiteral("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
  }
}

QCoro::Task<void> RoomVault::checkOverwrite(QString roomId, QString type, QString stateKey,
                                            std::optional<QString> ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  std::optional<Json> existing = m_parts.fill.readCachedState(roomId, type, stateKey);
  // Two places can know of an envelope: the local cache, and the items the last fetch could not
  // open. When neither has one for this key, the write may go on without any key.
  if (!existing || !isVaultEnvelope(*existing)) {
    // The server's newest copy, when the last fetch found it locked.
    const auto fetched = m_fetchedLocked.constFind({roomId, type});
    if (fetched == m_fetchedLocked.cend() || !fetched->contains(stateKey)) co_return;
    // Copied out of the hash, because a fetch that ends during the await below may replace the
    // entry.
    existing = fetched->value(stateKey);
  }
  const QString ring = ringOrResolved(roomId, ringId);
  // A ring kept on this device but not loaded yet is loaded first.
  if (!m_parts.rings.isRingOpen(ring)) {
    co_await m_parts.rings.openRing(ring);
    guard.check();
  }
  // Being able to open the existing envelope is the whole condition; its content is not looked at.
  if (decryptStateContent(roomId, type, stateKey, *existing, ring)) co_return;
  throw PluginDataLockedException(
      QStringLiteral("Vorhandene verschlüsselte Daten sind auf diesem Gerät noch gesperrt — Schreiben abgebrochen "
                     "(Datenverlust-Schutz)"));
}

// Refuses in two cases: the ring cannot be loaded on this device, or it is open but lacks the
// epoch that new writes must use. The exception reaches the writer before anything is stored.
QCoro::Task<RingEpoch> RoomVault::epochForWrite(QString ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (!m_parts.rings.openRingKeys(ringId)) {
    const std::optional<RingKeysView> opened = co_await m_parts.rings.openRing(ringId);
    guard.check();
    if (!opened) {
      throw PluginDataLockedException(QStringLiteral("Kein Vault-Schlüssel für diesen Space auf diesem Gerät"));
    }
  }
  const std::optional<RingEpoch> epoch = m_parts.rings.currentRingKey(ringId);
  if (!epoch) throw PluginDataLockedException(QStringLiteral("Aktuelle Schlüssel-Epoche fehlt auf diesem Gerät"));
  co_return *epoch;
}

QCoro::Task<void> RoomVault::writeEncryptedState(QString roomId, QString type, QString stateKey, Json content,
                                                 std::optional<QString> ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QString ring = ringOrResolved(roomId, ringId);
  // Stays empty for content that goes out plain, which is also how the encryption step below knows
  // to skip it.
  std::optional<RingEpoch> epoch;
  if (isProtectedStateType(ring, type, content)) {
    epoch = co_await epochForWrite(ring);
    guard.check();
  }
  // Plain writes and deletions too: an envelope nobody here can read is never replaced.
  co_await checkOverwrite(roomId, type, stateKey, ring);
  guard.check();
  // Encrypted only after the overwrite check and before the next line moves room id and state key
  // away. Both go into the envelope, so it opens only in that place.
  if (epoch) content = encryptStateContent(content, type, epoch->key, epoch->kid, roomId, stateKey);
  co_await m_parts.fill.putLocalState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
}

// Only seals and stores nothing; no overwrite check is made here.
QCoro::Task<Json> RoomVault::sealTimeContent(QString roomId, QString stateKey, Json content, QString ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (!m_parts.rings.isVaultEnabled(ringId) || isDeletionContent(content)) co_return content;
  const RingEpoch epoch = co_await epochForWrite(ringId);
  co_return encryptStateContent(content, kTimeLabel, epoch.key, epoch.kid, roomId, stateKey);
}

void RoomVault::ensureRingOpenGuarded(const QString& ringId) {
  // A read set off while the check runs comes back here and returns at once instead of going round
  // in circles. The flag has to fall on the exception path too, or no later read would ask for a
  // ring again.
  if (m_checking) return;
  m_checking = true;
  try {
    requestKeysIfMissing(ringId);
  } catch (...) {
    m_checking = false;
    throw;
  }
  m_checking = false;
}

void RoomVault::requestKeysIfMissing(const QString& ringId) {
  if (ringId.isEmpty() || !m_parts.rings.isVaultEnabled(ringId) || m_parts.rings.isRingOpen(ringId)) return;
  // Reads come often, so each ring is asked for once until clearCaches empties the set. A failed
  // attempt stays marked as well.
  if (m_askedRings.contains(ringId)) return;
  m_askedRings.insert(ringId);
  startDetached(requestRingKeys(ringId));
}

// The device's own copy is tried first, and the other devices are asked only when that gives
// nothing. The ring is marked as asked before the await, so reads that come meanwhile do not start
// a second request.
QCoro::Task<void> RoomVault::requestRingKeys(QString ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (ringId.isEmpty() || !m_parts.rings.isVaultEnabled(ringId)) co_return;
  m_askedRings.insert(ringId);
  const std::optional<RingKeysView> opened = co_await m_parts.rings.openRing(ringId);
  guard.check();
  if (opened || !m_ringRequest) co_return;
  co_await askRing(m_ringRequest, ringId, QStringLiteral("Schlüsselanfrage fehlgeschlagen: "));
}

// Asks once per ring and key id, and clearCaches does not reset that. The request itself names
// only the ring; the key id serves the set and the log text.
void RoomVault::requestEpoch(const QString& ringId, const QString& kid) {
  const QString key = ringId + QLatin1Char('|') + kid;
  if (m_askedEpochs.contains(key)) return;
  m_askedEpochs.insert(key);
  if (m_ringRequest) {
    startDetached(askRing(m_ringRequest, ringId, QStringLiteral("Epoche ") + kid + QStringLiteral(" nicht erfragt: ")));
  }
}

void RoomVault::noteLockedCount(const QString& ringId, const QString& type, int count) {
  QHash<QString, int>& byType = m_lockedByType[ringId];
  // An unchanged count ends here without a signal, so a listener that reads again on the signal
  // does not set off another one. The row that operator[] may just have made is taken out again.
  if (byType.value(type, 0) == count) {
    if (byType.isEmpty()) m_lockedByType.remove(ringId);
    return;
  }
  if (count == 0) {
    byType.remove(type);
  } else {
    byType.insert(type, count);
  }
  // Summed before the row may be removed, since byType refers into the hash. With counts 2 and 3
  // the ring shows 5; when the first type drops to 0 it shows 3.
  int sum = 0;
  for (const int n : std::as_const(byType)) sum += n;
  if (byType.isEmpty()) m_lockedByType.remove(ringId);
  if (sum == 0) {
    m_lockedCounts.remove(ringId);
  } else {
    m_lockedCounts.insert(ringId, sum);
  }
  emit lockedEntryCountsChanged();
}

// Locked items in a ring whose vault counts as off do not fit together. This is told once per
// ring, and clearCaches does not reset it.
void RoomVault::reportVaultContradiction(const QString& ringId, const QString& type, int count) {
  if (count <= 0 || m_parts.rings.isVaultEnabled(ringId) || m_reportedContradictions.contains(ringId)) return;
  m_reportedContradictions.insert(ringId);
  // The ring is marked and the hook copied before the call: a hook that reads again is not called
  // a second time, and one that sets a new hook does not destroy the one running.
  const ContradictionHook hook = m_contradictionHook;
  if (hook) hook(ringId, type, count);
}

// Lets reads ask for rings again and makes every envelope be opened anew. The locked items of the
// last fetch stay noted, so the overwrite check still knows of them.
void RoomVault::clearCaches() {
  m_askedRings.clear();
  m_decryptCache.clear();
  m_openedTypes.clear();
  // An opening under way must not put its list back after this.
  ++m_ringChanges;
  m_lockedByType.clear();
  m_lockedCounts.clear();
  emit lockedEntryCountsChanged();
}

}  // namespace diz::backend

#include "moc_room_vault.cpp"  // NOLINT(bugprone-suspicious-include): moc output
