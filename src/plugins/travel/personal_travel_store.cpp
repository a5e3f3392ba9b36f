/*
 * Keeps one account's travel records in seven lists and stores them as one JSON document, with the
 * PINs of stays apart in the device's secure store. load() has to succeed before save() will
 * write. A change edits m_lists in memory and then awaits save(), which writes the whole document;
 * on success m_saved takes over the written lists and the revision rises, on failure m_lists falls
 * back to m_saved. load(), readOnce() and save() check a lifetime guard after waiting, because the
 * store may be gone by then.
 */
#include "plugins/travel/personal_travel_store.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/backend_errors.h"
#include "backend/base/error_text.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/storage/secure_store.h"
#include "log/dev_log.h"
#include "plugins/framework/family_services.h"
#include "plugins/framework/history/room_store.h"
#include "plugins/framework/records/iso_micros.h"
#include "plugins/travel/travel_kinds.h"
#include "ui/i18n.h"

#include <QCoroSignal>

#include <algorithm>

namespace diz::plugins::travel {

namespace {

const QString kLoadError = QStringLiteral("PersonalTravel load error: ");
const QString kSaveError = QStringLiteral("PersonalTravel save error: ");

// A missing key and null both give an empty list, so a document without "agenda" still loads. Any
// other value that is no array, or a single element that is no object, throws and fails the whole
// load: {"legs": [5]} yields no partial list.
template <class Record>
QList<Record> decodeList(const Json& content, qint64 now) {
  QList<Record> records;
  const char* key = TravelKind<Record>::documentKey;
  const auto it = content.find(key);
  if (it == content.end() || it->is_null()) return records;
  if (!it->is_array()) {
    throw TravelRecordError(QStringLiteral("\"%1\" ist keine Liste").arg(QString::fromLatin1(key)));
  }
  for (const Json& element : *it) {
    if (!element.is_object()) {
      throw TravelRecordError(QStringLiteral("ein Eintrag von \"%1\" ist kein Objekt").arg(QString::fromLatin1(key)));
    }
    records.append(Record::fromJson(element, now));
  }
  return records;
}

template <class Record>
Json encodeList(const QList<Record>& records) {
  Json array = Json::array();
  for (const Record& record : records) array.push_back(record.toJson());
  return array;
}

Json encodeStays(const QList<TravelStay>& stays) {
  Json array = Json::array();
  // `stay` is a copy, so the list in memory keeps its PIN.
  for (TravelStay stay : stays) {
    // The PIN stays on this device.
    stay.pin.clear();
    array.push_back(stay.toJson());
  }
  return array;
}

QString notLoadedText() {
  return ui::I18n::translate(
      QStringLiteral("Deine persönlichen Reisen sind noch nicht geladen. Bitte versuche es gleich noch einmal."));
}

}  // namespace

PersonalTravelStore::PersonalTravelStore(Parts parts) : m_parts(std::move(parts)) {}

PersonalTravelStore& PersonalTravelStore::of(backend::AccountGraph& graph) {
  if (PersonalTravelStore* existing = graph.kept<PersonalTravelStore>()) return *existing;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  backend::AccountDataStore* data = &graph.accountDataStore();
  backend::SecureStore* secrets = &graph.secureStore();
  Parts parts;
  // The lambdas hold bare pointers to the graph's stores, which therefore have to outlive them.
  parts.readDocument = [data]() { return data->load(kPersonalTravelType); };
  parts.writeDocument = [data](Json content) { return data->write(kPersonalTravelType, std::move(content)); };
  parts.readSecret = [secrets](QString key) { return secrets->read(std::move(key)); };
  parts.writeSecret = [secrets](QString key, QString value) {
    return secrets->write(std::move(key), std::move(value));
  };
  parts.removeSecret = [secrets](QString key) { return secrets->remove(std::move(key)); };
  // The user id makes the prefix differ between accounts on one device.
  parts.secretPrefix =
      QStringLiteral("travel_stay_pin_") + graph.mirrorService().userId().value_or(QString()) + QLatin1Char('_');
  return keepFamilyService(graph, std::make_shared<PersonalTravelStore>(std::move(parts)));
}

qint64 PersonalTravelStore::now() const { return m_parts.nowMicros ? m_parts.nowMicros() : currentMicros(); }

QString PersonalTravelStore::newId(const QString& prefix) {
  // Two records made within one microsecond still differ.
  m_lastIdMicros = std::max(now(), m_lastIdMicros + 1);
  return newRecordId(prefix, m_lastIdMicros);
}

QMetaObject::Connection PersonalTravelStore::onRevisionChanged(QObject* context, std::function<void()> changed) {
  return connect(this, &PersonalTravelStore::revisionChanged, context,
                 [changed = std::move(changed)](int) { changed(); });
}

QCoro::Task<void> PersonalTravelStore::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A loop, since the load waited for may have failed: of two waiters, the first to wake then
  // starts a new read, and the second finds m_loading set again and goes on waiting.
  while (m_loading) {
    co_await qCoro(this, &PersonalTravelStore::loadEnded);
    guard.check();
  }
  if (m_loaded) co_return;
  m_loading = true;
  std::exception_ptr failure;
  try {
    co_await readOnce();
  } catch (const backend::ObjectGone&) {
    // The store is gone, so no member may be touched, not even m_loading.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // Cleared before the signal, or a woken waiter would still see a load running. It is cleared
  // after a failure too, so that a later call can read again.
  m_loading = false;
  emit loadEnded();
  if (failure) {
    log::devLog(kLoadError + backend::errorText(failure));
    std::rethrow_exception(failure);
  }
}

QCoro::Task<void> PersonalTravelStore::readOnce() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The local copy of the function stays alive in the coroutine while it is suspended, even if the
  // store and its m_parts go.
  const auto read = m_parts.readDocument;
  const std::optional<Json> document = co_await read();
  guard.check();
  // Having no document yet leaves the lists as they are and still counts as loaded, so the first
  // save can create it.
  if (document) applyJson(*document);
  // The PINs of the stays from this device's secure store.
  if (m_parts.readSecret) {
    const auto readSecret = m_parts.readSecret;
    QList<TravelStay>& stays = list<TravelStay>();
    for (qsizetype i = 0; i < stays.size(); ++i) {
      const QString stayId = stays[i].id;
      const std::optional<QString> pin = co_await readSecret(pinKey(stayId));
      guard.check();
      // The list may have changed during the wait. If a stay before this one was removed, stays[i]
      // is another stay or past the end, and the PIN must not land there.
      if (pin && i < stays.size() && stays[i].id == stayId) stays[i].pin = *pin;
    }
  }
  // Taken after the PINs are filled in, because save() compares against m_saved to find PINs that
  // have gone.
  m_saved = m_lists;
  m_loaded = true;
}

void PersonalTravelStore::applyJson(const Json& content) {
  if (!content.is_object()) throw TravelRecordError(QStringLiteral("kein JSON-Objekt"));
  const qint64 moment = now();
  // All seven decoded first; one that fails leaves every list as it was.
  Lists decoded{decodeList<TravelTrip>(content, moment),        decodeList<TravelLeg>(content, moment),
                decodeList<TravelStay>(content, moment),        decodeList<TravelDocument>(content, moment),
                decodeList<TravelPackingItem>(content, moment), decodeList<TravelExpense>(content, moment),
                decodeList<TravelAgendaItem>(content, moment)};
  m_lists = std::move(decoded);
}

Json PersonalTravelStore::toJson() const {
  Json document = Json::object();
  // The keys must equal TravelKind<Record>::documentKey, by which decodeList() finds the lists
  // again; one that differs would read back as an empty list.
  document["trips"] = encodeList(list<TravelTrip>());
  document["legs"] = encodeList(list<TravelLeg>());
  document["stays"] = encodeStays(list<TravelStay>());
  document["documents"] = encodeList(list<TravelDocument>());
  document["packing"] = encodeList(list<TravelPackingItem>());
  document["expenses"] = encodeList(list<TravelExpense>());
  document["agenda"] = encodeList(list<TravelAgendaItem>());
  return document;
}

QCoro::Task<void> PersonalTravelStore::save() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Going back to m_saved also drops the edit the caller has just made in m_lists.
  if (!m_loaded) {
    // The document was never read: writing now would replace it.
    m_lists = m_saved;
    const QString text = notLoadedText();
    log::devLog(kSaveError + text);
    throw backend::UserMessageError(text);
  }
  // Copies made before the first wait. An edit that comes in during the write is in neither
  // `written` nor `document`, so this save does not record it as stored.
  const Lists written = m_lists;
  const Lists before = m_saved;
  const Json document = toJson();
  try {
    if (m_parts.writeSecret) {
      const auto writeSecret = m_parts.writeSecret;
      // PINs go before the document, so a PIN that cannot be stored stops the document from being
      // written. An emptied PIN is skipped here and dealt with after the write.
      for (const TravelStay& stay : std::get<QList<TravelStay>>(written)) {
        if (stay.pin.isEmpty()) continue;
        co_await writeSecret(pinKey(stay.id), stay.pin);
        guard.check();
      }
    }
    const auto write = m_parts.writeDocument;
    co_await write(document);
    guard.check();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The failure may arrive after the store has gone, so the check comes before m_lists is
    // touched.
    guard.check();
    log::devLog(kSaveError + backend::errorText(std::current_exception()));
    m_lists = m_saved;
    throw;
  }
  m_saved = written;
  ++m_revision;
  emit revisionChanged(m_revision);
  // PINs of stays that are gone or lost their PIN leave the device's store too.
  if (m_parts.removeSecret) {
    const auto removeSecret = m_parts.removeSecret;
    const QList<TravelStay>& now = std::get<QList<TravelStay>>(written);
    for (const TravelStay& old : std::get<QList<TravelStay>>(before)) {
      if (old.pin.isEmpty()) continue;
      // A PIN that was merely changed counts as kept, since its new value was written above. One
      // cleared from "1234" to empty, or whose stay was deleted, is removed.
      const bool kept = std::any_of(now.cbegin(), now.cend(), [&old](const TravelStay& stay) {
        return stay.id == old.id && !stay.pin.isEmpty();
      });
      if (kept) continue;
      try {
        co_await removeSecret(pinKey(old.id));
        guard.check();
      } catch (const backend::ObjectGone&) {
        throw;
      } catch (...) {
        // Only logged: the document is already written and m_saved has moved on, so nothing is
        // rolled back and the remaining PINs still get their turn.
        log::devLog(kSaveError + backend::errorText(std::current_exception()));
      }
    }
  }
}

QList<TravelTrip> PersonalTravelStore::upcomingTrips() const {
  const qint64 moment = now();
  QList<TravelTrip> upcoming;
  for (const TravelTrip& trip : list<TravelTrip>()) {
    // Only the end counts, so a trip under way is still upcoming, while one that ends exactly now
    // is in pastTrips().
    if (travelMicros(trip.endDate) > moment) upcoming.append(trip);
  }
  // Earliest start first; trips with the same start keep their order in the list.
  std::stable_sort(upcoming.begin(), upcoming.end(), [](const TravelTrip& a, const TravelTrip& b) {
    return travelMicros(a.startDate) < travelMicros(b.startDate);
  });
  return upcoming;
}

QList<TravelTrip> PersonalTravelStore::pastTrips() const {
  const qint64 moment = now();
  QList<TravelTrip> past;
  for (const TravelTrip& trip : list<TravelTrip>()) {
    if (travelMicros(trip.endDate) <= moment) past.append(trip);
  }
  // Latest start first, the reverse of upcomingTrips().
  std::stable_sort(past.begin(), past.end(), [](const TravelTrip& a, const TravelTrip& b) {
    return travelMicros(a.startDate) > travelMicros(b.startDate);
  });
  return past;
}

template <class Record>
QCoro::Task<Record> PersonalTravelStore::addRecord(Record draft) {
  // Replaces any id the draft came with. If save() throws, the record has left the list again and
  // the caller gets no id.
  draft.id = newId(TravelKind<Record>::prefix());
  list<Record>().append(draft);
  co_await save();
  co_return draft;
}

template <class Record>
QCoro::Task<void> PersonalTravelStore::replaceRecord(Record record) {
  QList<Record>& records = list<Record>();
  const auto it =
      std::find_if(records.begin(), records.end(), [&record](const Record& held) { return held.id == record.id; });
  // With an unknown id nothing is added or replaced, but the document is still saved and the
  // revision rises.
  if (it != records.end()) *it = std::move(record);
  co_await save();
}

template <class Record>
QCoro::Task<void> PersonalTravelStore::removeRecord(QString recordId) {
  list<Record>().removeIf([&recordId](const Record& held) { return held.id == recordId; });
  co_await save();
}

QCoro::Task<TravelTrip> PersonalTravelStore::addTrip(QString name, QString destination, RecordTime start,
                                                     RecordTime end) {
  TravelTrip trip;
  trip.name = std::move(name);
  trip.destination = std::move(destination);
  trip.startDate = std::move(start);
  trip.endDate = std::move(end);
  co_return co_await addRecord(std::move(trip));
}

QCoro::Task<void> PersonalTravelStore::updateTrip(TravelTrip trip) { co_await replaceRecord(std::move(trip)); }

// Removes the trip and the records in the other six lists that name it, then saves once: one
// write, one revision, and a failure brings everything back together. Separate removeRecord()
// calls would store half-deleted trips in between. The PINs of the deleted stays are removed at
// the end of save().
QCoro::Task<void> PersonalTravelStore::deleteTrip(QString tripId) {
  list<TravelTrip>().removeIf([&tripId](const TravelTrip& trip) { return trip.id == tripId; });
  const auto ofTrip = [&tripId](const auto& record) { return record.tripId == tripId; };
  list<TravelLeg>().removeIf(ofTrip);
  list<TravelStay>().removeIf(ofTrip);
  list<TravelDocument>().removeIf(ofTrip);
  list<TravelPackingItem>().removeIf(ofTrip);
  list<TravelExpense>().removeIf(ofTrip);
  list<TravelAgendaItem>().removeIf(ofTrip);
  co_await save();
}

QCoro::Task<TravelLeg> PersonalTravelStore::addLeg(TravelLeg draft) { co_return co_await addRecord(std::move(draft)); }
QCoro::Task<void> PersonalTravelStore::updateLeg(TravelLeg leg) { co_await replaceRecord(std::move(leg)); }
// The record type has to be named, as the id alone cannot tell which list is meant.
QCoro::Task<void> PersonalTravelStore::deleteLeg(QString legId) { co_await removeRecord<TravelLeg>(std::move(legId)); }

QCoro::Task<TravelStay> PersonalTravelStore::addStay(TravelStay draft) {
  co_return co_await addRecord(std::move(draft));
}
QCoro::Task<void> PersonalTravelStore::updateStay(TravelStay stay) { co_await replaceRecord(std::move(stay)); }
QCoro::Task<void> PersonalTravelStore::deleteStay(QString stayId) {
  co_await removeRecord<TravelStay>(std::move(stayId));
}

QCoro::Task<TravelDocument> PersonalTravelStore::addDocument(TravelDocument draft) {
  // A new document is stored with an empty url whatever the draft held; updateDocument() stores
  // the url it is given.
  draft.url.clear();
  co_return co_await addRecord(std::move(draft));
}
QCoro::Task<void> PersonalTravelStore::updateDocument(TravelDocument document) {
  co_await replaceRecord(std::move(document));
}
QCoro::Task<void> PersonalTravelStore::deleteDocument(QString documentId) {
  co_await removeRecord<TravelDocument>(std::move(documentId));
}

QCoro::Task<void> PersonalTravelStore::addPackingItem(QString tripId, QString name) {
  TravelPackingItem item;
  item.tripId = std::move(tripId);
  item.name = std::move(name);
  co_await addRecord(std::move(item));
}
QCoro::Task<void> PersonalTravelStore::updatePackingItem(TravelPackingItem item) {
  co_await replaceRecord(std::move(item));
}
QCoro::Task<void> PersonalTravelStore::togglePackingItem(QString itemId) {
  QList<TravelPackingItem>& items = list<TravelPackingItem>();
  const auto it =
      std::find_if(items.begin(), items.end(), [&itemId](const TravelPackingItem& item) { return item.id == itemId; });
  // An unknown id writes nothing and raises no revision.
  if (it == items.end()) co_return;
  // No wait lies between the search and this line, so the iterator is still valid.
  it->checked = !it->checked;
  co_await save();
}
QCoro::Task<void> PersonalTravelStore::deletePackingItem(QString itemId) {
  co_await removeRecord<TravelPackingItem>(std::move(itemId));
}

QCoro::Task<TravelExpense> PersonalTravelStore::addExpense(QString tripId, QString category, qint64 amountCents,
                                                           QString desc) {
  TravelExpense expense;
  expense.tripId = std::move(tripId);
  expense.category = std::move(category);
  // Whole cents: 12.50 is passed as 1250.
  expense.amount = amountCents;
  expense.desc = std::move(desc);
  co_return co_await addRecord(std::move(expense));
}
QCoro::Task<void> PersonalTravelStore::updateExpense(TravelExpense expense) {
  co_await replaceRecord(std::move(expense));
}
QCoro::Task<void> PersonalTravelStore::toggleExpensePaid(QString expenseId) {
  QList<TravelExpense>& expenses = list<TravelExpense>();
  const auto it = std::find_if(expenses.begin(), expenses.end(),
                               [&expenseId](const TravelExpense& expense) { return expense.id == expenseId; });
  // As with packing items, an unknown id ends here without a write.
  if (it == expenses.end()) co_return;
  it->paid = !it->paid;
  co_await save();
}
QCoro::Task<void> PersonalTravelStore::deleteExpense(QString expenseId) {
  co_await removeRecord<TravelExpense>(std::move(expenseId));
}

// The caller sets draft.tripId, by which deleteTrip() later finds the item. The returned item
// carries the new id.
QCoro::Task<TravelAgendaItem> PersonalTravelStore::addAgendaItem(TravelAgendaItem draft) {
  co_return co_await addRecord(std::move(draft));
}
QCoro::Task<void> PersonalTravelStore::updateAgendaItem(TravelAgendaItem item) {
  co_await replaceRecord(std::move(item));
}
QCoro::Task<void> PersonalTravelStore::deleteAgendaItem(QString itemId) {
  co_await removeRecord<TravelAgendaItem>(std::move(itemId));
}

}  // namespace diz::plugins::travel

#include "moc_personal_travel_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
