/*
 * Runs the personal tally's screens: it holds the sheets in memory, marks one as open by its id
 * and fills two row models with ready-made texts. A change finds its sheet, checks its input,
 * alters m_sessions and ends in saveAndRedraw(), which writes the whole list and refills both
 * models. The open sheet is looked up afresh for each call, since adding or removing sheets can
 * move it. load() has to come before the first change, because a save replaces the stored list
 * with whatever m_sessions holds.
 */
#include "plugins/tally/personal_tally_screens.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "base/diz_error.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/tally/tally_records.h"
#include "plugins/tally/tally_screens.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace diz::plugins::tally {

namespace {

const QString kPersonalSheetPage = QStringLiteral("qrc:/Vynora/Tally/qml/PersonalTallySheetScreen.qml");

}  // namespace

// The number counts the items, not their strokes: two items with five strokes each read as 2.
QString tallySessionLine(const TallySession& session) {
  return ui::I18n::translate(
      QStringLiteral("{n} Artikel · {datum}"),
      {{QStringLiteral("n"), QString::number(session.items.size())}, {QStringLiteral("datum"), session.createdAt}});
}

// These names have to match the keys redraw() puts into its rows.
PersonalTallyController::PersonalTallyController(QObject* parent)
    : QObject(parent),
      m_sessionRows({"key", "title", "line", "total"}),
      m_itemRows({"key", "name", "price", "count", "line", "muted"}) {}

// Given preferences take precedence over the account's own; without them the store is dropped and
// store() looks for the account's again.
void PersonalTallyController::setStorage(const Storage& storage) {
  m_store = storage.preferences ? std::make_unique<SoloTallyStore>(*storage.preferences, storage.userId) : nullptr;
}

// Made on first use and then kept, because the store remembers an unreadable text from load()
// until the next save. Null while the backend, the account's preferences or a signed-in user is
// missing; that result is not kept, so a later call tries again.
SoloTallyStore* PersonalTallyController::store() {
  if (m_store) return m_store.get();
  if (!backend::DizBackend::isInstalled()) return nullptr;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  AccountPlugins* plugins = AccountPlugins::find(graph);
  const std::optional<QString> user = graph.mirrorService().userId();
  if (!plugins || !plugins->preferences() || !user || user->isEmpty()) return nullptr;
  m_store = std::make_unique<SoloTallyStore>(*plugins->preferences(), *user);
  return m_store.get();
}

// Without a store the sheets in memory stay as they are. After an unreadable text the list is
// empty and the reason is shown.
void PersonalTallyController::load() {
  if (SoloTallyStore* kept = store()) {
    SoloTallyStore::Loaded loaded = kept->load();
    m_sessions = std::move(loaded.sessions);
    if (loaded.error)
      ui::showSnack(QPointer<QObject>(this), ui::userErrorText(std::make_exception_ptr(DizError(*loaded.error))));
  }
  // Falls even without a store or after an error, so that the loading state ends in each case.
  m_loading = false;
  redraw();
}

// Points into m_sessions, so it holds only until sheets are added or removed. Null when no sheet
// is open or the open id is no longer in the list.
TallySession* PersonalTallyController::openSession() {
  const auto found = std::find_if(m_sessions.begin(), m_sessions.end(),
                                  [&](const TallySession& session) { return session.id == m_openId; });
  return found == m_sessions.end() ? nullptr : &*found;
}

const TallySession* PersonalTallyController::openSession() const {
  const auto found = std::find_if(m_sessions.cbegin(), m_sessions.cend(),
                                  [&](const TallySession& session) { return session.id == m_openId; });
  return found == m_sessions.cend() ? nullptr : &*found;
}

QString PersonalTallyController::openTitle() const {
  const TallySession* session = openSession();
  return session ? session->title : QString();
}

QString PersonalTallyController::openTotal() const {
  const TallySession* session = openSession();
  return formatTallyAmount(session ? session->totalCents() : 0);
}

// True as soon as one item has a stroke; with all counts at 0 there is nothing to reset.
bool PersonalTallyController::openShowReset() const {
  const TallySession* session = openSession();
  return session && std::any_of(session->items.cbegin(), session->items.cend(),
                                [](const TallySessionItem& item) { return item.count > 0; });
}

bool PersonalTallyController::create(const QString& title) {
  const QString trimmed = title.trimmed();
  if (trimmed.isEmpty()) return false;
  // A clock set in m_now replaces the system's, which makes ids and dates repeatable.
  const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
  TallySession session = newTallySession(trimmed, now);
  // Two sheets in one millisecond keep distinct ids.
  while (std::any_of(m_sessions.cbegin(), m_sessions.cend(),
                     [&](const TallySession& held) { return held.id == session.id; })) {
    // The loop checks the list again after each step: with 1000 and 1001 held, a new 1000 becomes
    // 1002.
    session.id = QString::number(session.id.toLongLong() + 1);
  }
  // Put in front to keep the newest first. The new sheet is opened before the redraw, so that the
  // item rows are already its own.
  m_sessions.prepend(session);
  m_openId = session.id;
  saveAndRedraw();
  return true;
}

// Removing the open sheet also closes it, which empties the item rows. An unknown id removes
// nothing, but the list is still written and redrawn.
void PersonalTallyController::remove(const QString& sessionId) {
  m_sessions.removeIf([&](const TallySession& session) { return session.id == sessionId; });
  if (m_openId == sessionId) m_openId.clear();
  saveAndRedraw();
}

// The id is not checked: an unknown one simply leaves no sheet open, with an empty title and no
// item rows. Nothing is saved, as the open sheet is not part of the stored text.
void PersonalTallyController::open(const QString& sessionId) {
  m_openId = sessionId;
  redraw();
}

void PersonalTallyController::showOpen() {
  if (!openSession()) return;
  if (ui::Navigation* navigation = ui::Navigation::of(this)) {
    // The page receives this controller itself, so both screens work on the same sheets and the
    // same open id.
    navigation->pushPage(QUrl(kPersonalSheetPage), {{QStringLiteral("tally"), QVariant::fromValue(this)}});
  }
}

// For an unknown id the question is asked with an empty name.
QString PersonalTallyController::deleteQuestion(const QString& sessionId) const {
  const auto found = std::find_if(m_sessions.cbegin(), m_sessions.cend(),
                                  [&](const TallySession& session) { return session.id == sessionId; });
  const QString title = found == m_sessions.cend() ? QString() : found->title;
  return ui::I18n::translate(QStringLiteral("„{name}\" löschen?"), {{QStringLiteral("name"), title}});
}

// False, with nothing changed or written, when no sheet is open or the title is blank after
// trimming.
bool PersonalTallyController::rename(const QString& title) {
  TallySession* session = openSession();
  const QString trimmed = title.trimmed();
  if (!session || trimmed.isEmpty()) return false;
  session->title = trimmed;
  saveAndRedraw();
  return true;
}

// The index is the item's place in the open sheet, the same one redraw() numbers its rows by; one
// outside the list is ignored.
void PersonalTallyController::addStroke(int itemIndex) {
  TallySession* session = openSession();
  if (!session || itemIndex < 0 || itemIndex >= session->items.size()) return;
  session->items[itemIndex].count += 1;
  saveAndRedraw();
}

void PersonalTallyController::takeBack(int itemIndex) {
  TallySession* session = openSession();
  if (!session || itemIndex < 0 || itemIndex >= session->items.size()) return;
  // Keeps a count from falling below 0 and spares a write that would change nothing.
  if (session->items[itemIndex].count <= 0) return;
  session->items[itemIndex].count -= 1;
  saveAndRedraw();
}

// Only the strokes go; the items stay with their names and prices.
void PersonalTallyController::resetAll() {
  TallySession* session = openSession();
  if (!session) return;
  for (TallySessionItem& item : session->items) item.count = 0;
  saveAndRedraw();
}

// Input that is refused comes back as an empty map, which addItem() and editItem() ignore, so the
// result can be handed to them directly.
QVariantMap PersonalTallyController::itemInput(const QString& name, const QString& priceText) const {
  return tallyItemInput(name, priceText).value_or(QVariantMap{});
}

void PersonalTallyController::addItem(const QVariantMap& input) {
  TallySession* session = openSession();
  if (!session || input.isEmpty()) return;
  session->items.append(
      {input.value(QStringLiteral("name")).toString(), input.value(QStringLiteral("priceCents")).toLongLong(), 0});
  saveAndRedraw();
}

// The strokes are kept and count at the new price: three strokes at 350 cents make 1050, and after
// a change to 400 they make 1200.
void PersonalTallyController::editItem(int itemIndex, const QVariantMap& input) {
  TallySession* session = openSession();
  if (!session || input.isEmpty() || itemIndex < 0 || itemIndex >= session->items.size()) return;
  TallySessionItem& item = session->items[itemIndex];
  item.name = input.value(QStringLiteral("name")).toString();
  item.priceCents = input.value(QStringLiteral("priceCents")).toLongLong();
  saveAndRedraw();
}

void PersonalTallyController::deleteItem(int itemIndex) {
  TallySession* session = openSession();
  if (!session || itemIndex < 0 || itemIndex >= session->items.size()) return;
  // By place: of two equal items exactly this one goes.
  session->items.removeAt(itemIndex);
  saveAndRedraw();
}

// The price comes as text for the input field, not as the amount shown in the rows. An empty map
// means that there is no such item.
QVariantMap PersonalTallyController::itemForEdit(int itemIndex) const {
  const TallySession* session = openSession();
  if (!session || itemIndex < 0 || itemIndex >= session->items.size()) return {};
  const TallySessionItem& item = session->items.at(itemIndex);
  return {{QStringLiteral("name"), item.name}, {QStringLiteral("price"), formatTallyPriceInput(item.priceCents)}};
}

// The redraw follows whether or not the write succeeded, so the screen shows the sheets in memory;
// without a store a change lives only there.
void PersonalTallyController::saveAndRedraw() {
  // A failed save is logged by the store, not shown.
  if (SoloTallyStore* kept = store()) kept->save(m_sessions);
  redraw();
}

// Builds both row lists anew from m_sessions, so no caller has to say what changed.
void PersonalTallyController::redraw() {
  QList<QVariantMap> rows;
  for (const TallySession& session : m_sessions) {
    rows.append(QVariantMap{{QStringLiteral("key"), session.id},
                            {QStringLiteral("title"), session.title},
                            {QStringLiteral("line"), tallySessionLine(session)},
                            {QStringLiteral("total"), formatTallyAmount(session.totalCents())}});
  }
  m_sessionRows.setRows(rows);
  QList<QVariantMap> items;
  if (const TallySession* session = openSession()) {
    for (qsizetype i = 0; i < session->items.size(); ++i) {
      const TallySessionItem& item = session->items.at(i);
      // Three strokes at 350 cents give "x3 = " and the amount for 1050 cents; without strokes the
      // line stays empty.
      const QString line = item.count >= 1 ? QStringLiteral("x") + QString::number(item.count) + QStringLiteral(" = ") +
                                                 formatTallyAmount(item.priceCents * item.count)
                                           : QString();
      // The key is the item's place, so two equal items still differ. After a deletion the later
      // items move up: the former "i2" becomes "i1".
      items.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("i") + QString::number(i)},
                               {QStringLiteral("name"), item.name},
                               {QStringLiteral("price"), formatTallyAmount(item.priceCents)},
                               {QStringLiteral("count"), item.count},
                               {QStringLiteral("line"), line},
                               {QStringLiteral("muted"), item.count <= 0}});
    }
  }
  m_itemRows.setRows(items);
  // Sent only after both models are filled, so that whoever reacts finds the new rows.
  emit changed();
  emit openChanged();
}

}  // namespace diz::plugins::tally

#include "moc_personal_tally_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
