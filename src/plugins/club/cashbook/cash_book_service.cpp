/*
 * Keeps cash books in room state: a book's config lies in its space, while its bookings and yearly
 * closings lie in the book's channel. Reads go through caches of decoded bookings, and balances
 * and year figures are computed from those on each call rather than stored. Adding, changing and
 * deleting a booking first pass the check for closed years, then write the record. The invoice
 * import walks the invoice channel's timeline and books each new receipt through the same path as
 * a booking made by hand, using the receipt's event id to know it again.
 */
#include "plugins/club/cashbook/cash_book_service.h"

#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/timeline/room_timeline.h"
#include "base/text.h"
#include "chat/account_chat_services.h"
#include "chat/composer/upload_report.h"
#include "log/debug_log.h"
#include "plugins/framework/account_plugins.h"
#include "shared/local_id.h"
#include "ui/i18n.h"
#include "ui/user_error_text.h"

#include <algorithm>

namespace diz::club {

namespace {

using backend::UserMessageError;

// The board list's record of a book: name and channel, the other keys as the book writes them.
plugins::PluginBoard boardOf(const CashBookConfig& book) {
  plugins::PluginBoard board;
  board.id = book.id;
  board.name = book.name;
  board.targetId = book.targetId;
  Json extra = book.toJson();
  // Name and channel travel in the record's own fields; left in extra as well, they would exist
  // twice and could disagree.
  extra.erase("name");
  extra.erase("ziel_id");
  board.extra = std::move(extra);
  return board;
}

// The book the board list saves. The list changes a book's name and invoice channel only; every
// other key comes from the book as the room holds it now, so a list opened before another change
// (the fiscal start saved by the settings, another member's accounts) does not undo it. Written in
// the book's key order. A record the reader refuses is written as the plain record, as it was read.
Json configOfBoard(const plugins::PluginBoard& board, const std::optional<Json>& stored) {
  Json listed = board.toJson();
  listed.erase("order");
  CashBookConfig fromList;
  try {
    fromList = CashBookConfig::fromJson(board.id, listed);
  } catch (const std::exception&) {
    return listed;
  }
  // The list's version is the base when the room holds no live record or one that cannot be read;
  // otherwise the stored book replaces it and just the two fields set below are carried over.
  CashBookConfig base = fromList;
  if (stored && isLiveCashEntry(board.id, *stored)) {
    try {
      base = CashBookConfig::fromJson(board.id, *stored);
    } catch (const std::exception&) {
      base = fromList;
    }
  }
  CashBookConfig::Changes changes;
  changes.name = fromList.name;
  changes.invoiceChannel = fromList.invoiceChannel;
  return base.copyWith(changes).toJson();
}

QList<plugins::PluginBoard> boardsOf(const backend::StateContentMap& entries) {
  QList<plugins::PluginBoard> boards;
  for (const CashBookConfig& book : readCashBooks(entries)) boards.append(boardOf(book));
  return boards;
}

// Each of the four functions holds the shared timeline, so it lives as long as any copy of the
// result does, also after this coroutine has ended.
QCoro::Task<InvoiceTimeline> openFacadeTimeline(backend::RoomsFacade* rooms, QString roomId) {
  std::shared_ptr<backend::RoomTimeline> timeline = co_await rooms->openTimeline(std::move(roomId));
  InvoiceTimeline out;
  out.hasOlder = [timeline] { return timeline->hasMore(); };
  out.loadOlder = [timeline](int count) { return timeline->loadOlder(count); };
  out.snapshot = [timeline] { return timeline->messageSnapshot(); };
  out.close = [timeline] { return timeline->close(); };
  co_return out;
}

// The functions keep a plain pointer to the facade, so the rooms must outlive the door and the
// service that holds it.
InvoiceDoor facadeDoor(backend::RoomsFacade& rooms) {
  backend::RoomsFacade* facade = &rooms;
  InvoiceDoor door;
  door.room = [facade](const QString& roomId) { return facade->room(roomId); };
  door.openTimeline = [facade](QString roomId) { return openFacadeTimeline(facade, std::move(roomId)); };
  door.react = [facade](QString roomId, QString eventId, QString key) {
    return facade->react(std::move(roomId), std::move(eventId), std::move(key));
  };
  door.note = [](const QString& text) { log::DebugLog::instance().note(text); };
  return door;
}

// An error that already carries a text for the user is shown with that text; for anything else the
// general translation of errors picks one.
QString failureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const UserMessageError& e) {
    return e.message();
  } catch (...) {
    return ui::userErrorText(error);
  }
}

// The failure as the debug protocol notes it: its own text.
QString noteText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unbekannter Fehler");
  }
}

// Waiting for a report does not keep the account alive, as the graph is held weakly until here.
// Once locked, it stays alive through the await. Without a graph or chat services the report is
// dropped silently.
QCoro::Task<void> reportReceiptUpload(std::weak_ptr<backend::AccountGraph> weak, QString roomId, QString eventId,
                                      qint64 bytes) {
  const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
  if (!graph) co_return;
  chat::AccountChatServices* chatServices = chat::AccountChatServices::find(*graph);
  if (!chatServices) co_return;
  const chat::UploadReportParts report{graph->roomsFacade(), chatServices->storageReports()};
  co_await chat::reportUploadedMedia(report, std::move(roomId), std::move(eventId), bytes, true);
}

}  // namespace

plugins::BoardMember cashBookMember() {
  plugins::BoardMember member;
  member.read = {
      kCashBookConfigType,
      QStringLiteral(""),
      true,
      {QStringLiteral("konten"), QStringLiteral("kategorien"), QStringLiteral("jahr_tag"), QStringLiteral("jahr_monat"),
       QStringLiteral("ust"), QStringLiteral("lastschrift"), QStringLiteral("anteilig"),
       QStringLiteral("mitglieder_id"), QStringLiteral("beleg_kanal"), QStringLiteral("waehrung")},
      &boardsOf};
  member.levelsAfterMove = false;
  member.ordered = false;
  // A new book starts from the initial config. Its name and channel are removed because the board
  // record supplies them, as in boardOf.
  member.newExtra = [](bool) {
    Json extra = CashBookConfig::initial({}, {}, {}).toJson();
    extra.erase("name");
    extra.erase("ziel_id");
    return extra;
  };
  member.encodeConfig = &configOfBoard;
  return member;
}

// A type that is not blank decides alone, and the file name counts just without one.
// "application/octet-stream" with "beleg.pdf" is refused, while no type with "Beleg.PDF" passes,
// since the name is lowered before its ending is compared.
bool isReceiptFile(const std::optional<QString>& mimeType, const std::optional<QString>& fileName) {
  const QString mime = mimeType.value_or(QString()).trimmed().toLower();
  if (!mime.isEmpty()) return mime.startsWith(QLatin1String("image/")) || mime == QLatin1String("application/pdf");
  const QString name = fileName.value_or(QString()).trimmed().toLower();
  for (const char* ending : {".jpg", ".jpeg", ".png", ".heic", ".heif", ".webp", ".pdf"}) {
    if (name.endsWith(QLatin1String(ending))) return true;
  }
  return false;
}

CashBookService::CashBookService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                 std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(cashBookMember(), state, rooms, std::move(permissions)),
      m_state(state),
      m_now([] { return std::chrono::system_clock::now(); }),
      m_invoices(facadeDoor(rooms)) {}

// A graph that already keeps a service gets that one back; the user id and upload hooks are set
// once, when the service is made here.
CashBookService& CashBookService::of(backend::AccountGraph& graph) {
  if (CashBookService* existing = graph.kept<CashBookService>()) return *existing;
  CashBookService& made = plugins::accountBoardService<CashBookService>(graph);
  backend::MirrorService* mirror = &graph.mirrorService();
  made.setOwnUserId([mirror] { return mirror->userId(); });
  // The account's storage booking as the chat keeps it; reported also for a channel outside spaces.
  made.setUploadReport([weak = graph.weak_from_this()](QString roomId, QString eventId, qint64 bytes) {
    return reportReceiptUpload(weak, std::move(roomId), std::move(eventId), bytes);
  });
  return made;
}

// The booking's date as the room holds it now, whatever date the caller's copy has. There is none
// without a channel or id, for a deleted or unreadable record, or for a booking of another book in
// the same channel.
std::optional<QDate> CashBookService::storedDate(const CashBookConfig& book, const QString& bookingId) const {
  if (book.targetId.isEmpty() || bookingId.isEmpty()) return std::nullopt;
  const std::optional<Json> content = m_state.readState(book.targetId, kCashBookingType, bookingId);
  if (!content || !isLiveCashEntry(bookingId, *content)) return std::nullopt;
  try {
    const CashBooking stored = CashBooking::fromJson(bookingId, *content);
    if (stored.bookId != book.id) return std::nullopt;
    return stored.date;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QString CashBookService::ownUserId() const {
  const std::optional<QString> id = m_ownUserId ? m_ownUserId() : std::nullopt;
  return id.value_or(QString());
}

QList<CashBookConfig> CashBookService::loadBoards(const QString& spaceId) const {
  return readCashBooks(m_state.readStates(spaceId, kCashBookConfigType));
}

std::optional<CashBookConfig> CashBookService::findBoard(const QString& spaceId, const QString& bookId) const {
  for (const CashBookConfig& book : loadBoards(spaceId)) {
    if (book.id == bookId) return book;
  }
  return std::nullopt;
}

QCoro::Task<void> CashBookService::saveConfig(QString spaceId, CashBookConfig book) {
  co_await m_state.writeState(spaceId, kCashBookConfigType, book.id, book.toJson());
}

// Deleting overwrites the config under the same key with the deletion record. The bookings and
// closings in the channel are not touched.
QCoro::Task<void> CashBookService::deleteBoard(QString spaceId, CashBookConfig book) {
  co_await m_state.writeState(spaceId, kCashBookConfigType, book.id, plugins::kDeletedBoard);
}

namespace {

// More changed bookings than this in one pass are placed by sorting the book anew.
constexpr qsizetype kPlacedOneByOne = 64;

// The position of the booking in a list in readBookings' order, or the end when it is not there.
qsizetype placeOf(const QList<CashBooking>& ordered, const CashBooking& booking) {
  // The search needs the booking as it was when it was placed, because its old date decides where
  // it stands. The id is compared as well, since lower_bound also returns a position when the
  // booking is absent.
  const auto at = std::lower_bound(ordered.cbegin(), ordered.cend(), booking, &bookingDrawnBefore);
  return at != ordered.cend() && at->id == booking.id ? at - ordered.cbegin() : ordered.size();
}

}  // namespace

// Keeps a sorted list per key and applies just the records that changed since the last pass. A
// booking moved from 3 to 9 March is taken out at its old place and inserted at its new one. The
// returned reference points into the cache and changes with later calls, so loadBookings hands out
// a copy.
const QList<CashBooking>& CashBookService::followBookings(const QString& key, const backend::StateItems& items,
                                                          const QString& bookId) const {
  FollowedBookings& followed = m_followedBookings[key];
  const std::string wanted = toStdString(bookId);
  const auto decode = [&wanted](const backend::StateItems::Item& item) {
    return readBooking(item.stateKey, item.record.content, wanted);
  };
  const auto pass = followed.items.follow(items, decode, kPlacedOneByOne);
  if (pass.same) return followed.ordered;
  QList<CashBooking>& ordered = followed.ordered;
  // With many changes the list is made anew below, whatever the loop does to it.
  bool placed = !pass.many;
  for (const auto& change : pass.changes) {
    // The outer test asks whether there was an earlier entry, the inner one whether that entry was
    // a booking of this book; other records never had a place in the list.
    if (change.before && *change.before) {
      const qsizetype at = placeOf(ordered, **change.before);
      // The old booking is not where the order puts it, so the list cannot be patched further and
      // the loop stops.
      if (at == ordered.size()) {
        placed = false;
        break;
      }
      ordered.removeAt(at);
    }
    if (change.after && *change.after) {
      const CashBooking& booking = **change.after;
      ordered.insert(
          std::lower_bound(ordered.cbegin(), ordered.cend(), booking, &bookingDrawnBefore) - ordered.cbegin(), booking);
    }
  }
  if (!placed) {
    // The first pass, many changes, or a list that no longer matched its records: made anew.
    ordered.clear();
    ordered.reserve(static_cast<qsizetype>(followed.items.entries().size()));
    for (const auto& entry : followed.items.entries()) {
      if (entry.value) ordered.append(*entry.value);
    }
    std::sort(ordered.begin(), ordered.end(), &bookingDrawnBefore);
  }
  return ordered;
}

QList<CashBooking> CashBookService::loadBookings(const CashBookConfig& book) const {
  if (book.targetId.isEmpty()) return {};
  // Several books can share a channel, so the key needs both ids; the line break keeps them apart.
  const QString key = book.targetId + QLatin1Char('\n') + book.id;
  if (const std::optional<backend::StateItems> plain = m_state.readPlainItems(book.targetId, kCashBookingType)) {
    return followBookings(key, *plain, book.id);
  }
  // Without plain items the whole content map is read. The finished list is reused while that map
  // matches the one it was made from, and otherwise the bookings are read again with the decoded
  // ones of this key at hand.
  const backend::StateContentMap read = m_state.readStates(book.targetId, kCashBookingType);
  if (const QList<CashBooking>* kept = m_bookingsRead.find(key, read)) return *kept;
  return m_bookingsRead.keep(key, readBookings(read, book.id, &m_decodedBookings[key]), read);
}

QList<CashBooking> CashBookService::bookingsInYear(const CashBookConfig& book, const CashBookPeriod& period) const {
  QList<CashBooking> inYear;
  for (const CashBooking& booking : loadBookings(book)) {
    if (period.contains(booking.date)) inYear.append(booking);
  }
  return inYear;
}

// A closing counts unless it is an object whose "deleted" is the boolean true. Other content, even
// an unexpected shape, keeps the year closed. A book without a channel has no closings.
bool CashBookService::isYearClosed(const CashBookConfig& book, const CashBookPeriod& period) const {
  if (book.targetId.isEmpty()) return false;
  const std::optional<Json> closing = m_state.readState(book.targetId, kCashBookClosingType, book.closingKey(period));
  if (!closing) return false;
  const auto deleted = closing->is_object() ? closing->find("deleted") : closing->end();
  return !(closing->is_object() && deleted != closing->end() && deleted->is_boolean() && deleted->get<bool>());
}

// Throws when the date lies in a closed year and returns silently otherwise. The year's own key is
// tried first, then the span of each live closing of the book. With "von" 2024-01-01 and "bis"
// 2025-01-01, 2024-12-31 is refused and 2025-01-01 passes, even if the fiscal year now starts in
// July.
void CashBookService::ensureYearOpen(const CashBookConfig& book, const QDate& date) const {
  const auto refuse = [](const QString& label) {
    throw UserMessageError(QStringLiteral("Das Geschäftsjahr ") + label +
                           QStringLiteral(" ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr."));
  };
  const CashBookPeriod period = book.fiscalYearOf(date);
  if (isYearClosed(book, period)) refuse(period.label());
  if (book.targetId.isEmpty()) return;
  // A closing made before the fiscal start moved names a label no period has any more: its span still holds.
  const QString prefix = book.id + QStringLiteral("_");
  const backend::StateContentMap closings = m_state.readStates(book.targetId, kCashBookClosingType);
  for (auto it = closings.cbegin(); it != closings.cend(); ++it) {
    if (!it.key().startsWith(prefix) || !isLiveCashEntry(it.key(), it.value())) continue;
    const Json& content = it.value();
    const auto textAt = [&content](const char* key) {
      const auto found = content.find(key);
      return found != content.end() && found->is_string() ? toQString(found->get_ref<const std::string&>()) : QString();
    };
    // The prefix alone is not enough: for a book "a", the key "a_b_2024" of a book "a_b" starts
    // with "a_" too.
    if (textAt("buch_id") != book.id) continue;
    // Ten characters are the date part of an ISO timestamp: "2024-07-01T00:00:00" gives
    // "2024-07-01". A closing whose span cannot be read is skipped.
    const QDate from = QDate::fromString(textAt("von").left(10), Qt::ISODate);
    const QDate until = QDate::fromString(textAt("bis").left(10), Qt::ISODate);
    if (!from.isValid() || !until.isValid() || !(from <= date && date < until)) continue;
    const QString label = textAt("jahr");
    // Without a stored label the rest of the key serves: "k1_2024" of book "k1" gives "2024".
    refuse(label.isEmpty() ? it.key().mid(prefix.size()) : label);
  }
}

// The year is checked before anything is written, and the booking is returned after the write has
// succeeded. A failed write throws, so the caller gets no booking.
QCoro::Task<CashBooking> CashBookService::addCashBooking(CashBookConfig book, NewCashBooking input) {
  ensureYearOpen(book, input.date);
  CashBooking booking;
  booking.id = shared::generateSharedRandomId();
  booking.bookId = book.id;
  booking.date = input.date;
  booking.accountId = input.accountId;
  booking.targetAccountId = input.targetAccountId;
  booking.amountCents = input.amountCents;
  booking.kind = input.kind;
  booking.category = input.category;
  booking.purpose = input.purpose;
  booking.receipt = input.receipt;
  booking.receiptRoom = input.receiptRoom;
  booking.receiptEvent = input.receiptEvent;
  booking.unchecked = input.unchecked;
  booking.vatBasisPoints = input.vatBasisPoints;
  booking.memberId = input.memberId;
  co_await m_state.writeState(book.targetId, kCashBookingType, booking.id, booking.toJson());
  co_return booking;
}

QCoro::Task<void> CashBookService::updateBooking(CashBookConfig book, CashBooking booking) {
  ensureYearOpen(book, booking.date);
  // Nor is a booking taken out of a closed year.
  if (const std::optional<QDate> stored = storedDate(book, booking.id)) ensureYearOpen(book, *stored);
  co_await m_state.writeState(book.targetId, kCashBookingType, booking.id, booking.toJson());
}

QCoro::Task<void> CashBookService::deleteBooking(CashBookConfig book, CashBooking booking) {
  // The stored date comes first because the caller's copy may carry an edited date that was never
  // saved; going by that one would let a booking of a closed year be deleted. The caller's date
  // counts when the room has no readable booking.
  ensureYearOpen(book, storedDate(book, booking.id).value_or(booking.date));
  co_await m_state.writeState(book.targetId, kCashBookingType, booking.id, plugins::kDeletedBoard);
}

QCoro::Task<std::optional<QString>> CashBookService::sendReceiptPhoto(CashBookConfig book,
                                                                      backend::OutgoingAttachment photo) {
  const backend::LifetimeGuard guard = lifetime().guard();
  // The size is taken before the attachment is moved away, as the report needs it after sending.
  const qint64 bytes = photo.bytes.size();
  const std::optional<QString> eventId = co_await rooms().sendFile(book.targetId, std::move(photo));
  // The service may be gone after the await, so this check comes before the upload hook, which is
  // a member, is read.
  guard.check();
  if (eventId && !eventId->isEmpty() && m_uploadReport) co_await m_uploadReport(book.targetId, *eventId, bytes);
  co_return eventId;
}

// The record goes under the key that isYearClosed looks up, so closing the same period again
// replaces its closing instead of adding a second one.
QCoro::Task<void> CashBookService::closeYear(CashBookConfig book, CashBookPeriod period) {
  co_await m_state.writeState(book.targetId, kCashBookClosingType, book.closingKey(period),
                              closingContent(book, period, m_now(), ownUserId()));
}

QCoro::Task<void> CashBookService::reopenYear(CashBookConfig book, CashBookPeriod period) {
  // Asking for the right first gives the user a clear reason before any write is tried.
  if (!m_state.canWriteState(book.targetId, kCashBookClosingType)) {
    throw UserMessageError(QStringLiteral("Den Abschluss aufheben darf nur, wer das Kassenbuch verwaltet."));
  }
  co_await m_state.writeState(book.targetId, kCashBookClosingType, book.closingKey(period), plugins::kDeletedBoard);
}

namespace {

// A period sets an upper bound only; earlier years still count. With an opening of 10000 cents,
// income of 5000 in 2023 and an expense of 2000 in 2024, the balance is 15000 for 2023 and 13000
// for 2024.
qint64 balanceOver(const QList<CashBooking>& bookings, const CashBookAccount& account,
                   const std::optional<CashBookPeriod>& period) {
  qint64 balance = account.openingCents;
  for (const CashBooking& booking : bookings) {
    if (period && !(booking.date < period->end)) continue;
    balance += BookingFigures::of(booking).effectOn(account.id);
  }
  return balance;
}

}  // namespace

qint64 CashBookService::accountBalance(const CashBookConfig& book, const CashBookAccount& account,
                                       const std::optional<CashBookPeriod>& period) const {
  return balanceOver(loadBookings(book), account, period);
}

// The bookings are loaded once for all accounts, so the sum rests on a single state of the book.
qint64 CashBookService::totalBalance(const CashBookConfig& book, const std::optional<CashBookPeriod>& period) const {
  const QList<CashBooking> bookings = loadBookings(book);
  qint64 total = 0;
  for (const CashBookAccount& account : book.accounts) total += balanceOver(bookings, account, period);
  return total;
}

// Gathers balances, year bookings and result in one pass over the bookings. The balances stand in
// the order of the book's accounts, and callers match them by index.
CashBookDraw CashBookService::drawFigures(const CashBookConfig& book, const CashBookPeriod& period,
                                          bool everyYear) const {
  CashBookDraw draw;
  const QList<CashBooking> bookings = loadBookings(book);
  draw.balances.reserve(book.accounts.size());
  for (const CashBookAccount& account : book.accounts) draw.balances.append(account.openingCents);
  draw.yearBookings.reserve(std::count_if(bookings.cbegin(), bookings.cend(), [&period](const CashBooking& booking) {
    return period.contains(booking.date);
  }));
  for (const CashBooking& booking : bookings) {
    // For the year 2024, a booking of 2025-02-01 is skipped here unless everyYear is set. With it,
    // the booking changes the balances but stops at the period test below, so the year's rows and
    // result stay those of 2024.
    if (!everyYear && !(booking.date < period.end)) continue;
    for (qsizetype i = 0; i < book.accounts.size(); ++i) {
      draw.balances[i] += BookingFigures::effectOn(booking.kind, booking.accountId, booking.targetAccountId,
                                                   booking.amountCents, book.accounts.at(i).id);
    }
    if (!period.contains(booking.date)) continue;
    draw.yearBookings.append(booking);
    // Income minus expenses, as yearResultOf counts them.
    if (booking.kind == Buchungsart::einnahme) draw.yearResult += booking.amountCents;
    if (booking.kind == Buchungsart::ausgabe) draw.yearResult -= booking.amountCents;
  }
  for (const qint64 balance : draw.balances) draw.total += balance;
  return draw;
}

// A room that is unknown or has no name is shown by its id.
QString CashBookService::roomName(const QString& roomId) const {
  const std::optional<backend::DizRoom> room = rooms().room(roomId);
  return room && !room->name.isEmpty() ? room->name : roomId;
}

// Concerns the right in the channel alone; whether the year is open is decided by ensureYearOpen
// when a booking is written.
bool CashBookService::canBook(const CashBookConfig& book) const {
  return !book.targetId.isEmpty() && m_state.canWriteState(book.targetId, kCashBookingType);
}

bool CashBookService::canManage(const QString& spaceId) const { return rooms().isAdmin(spaceId); }

// Every refusal comes before the timeline is opened, so none of them leaves one to be closed.
QCoro::Task<InvoiceFetchResult> CashBookService::fetchInvoices(CashBookConfig book) {
  const backend::LifetimeGuard guard = lifetime().guard();
  const QString channel = book.invoiceChannel.value_or(QString());
  if (channel.isEmpty()) {
    throw UserMessageError(
        ui::I18n::translate(QStringLiteral("Für dieses Kassenbuch ist kein Rechnungskanal gesetzt.")));
  }
  if (book.accounts.isEmpty()) {
    throw UserMessageError(ui::I18n::translate(QStringLiteral("Ohne Konto lässt sich nichts buchen.")));
  }
  if (!canBook(book)) throw UserMessageError(ui::I18n::translate(QStringLiteral("Dafür fehlt das Recht.")));
  const std::optional<backend::DizRoom> room = m_invoices.room(channel);
  if (!room || room->membership != backend::DizMembership::join) {
    throw UserMessageError(ui::I18n::translate(
        QStringLiteral("Du bist nicht im Rechnungskanal. Tritt ihm bei — ohne Mitgliedschaft sind die Rechnungen für "
                       "dieses Gerät nicht lesbar.")));
  }
  InvoiceTimeline timeline = co_await m_invoices.openTimeline(channel);
  // C++ allows no co_await inside a catch handler, so the failure is kept here and thrown again
  // once the timeline is closed.
  std::exception_ptr failure;
  InvoiceFetchResult result;
  try {
    // Checked inside the try so that the timeline is closed even if the service went away while it
    // was opening.
    guard.check();
    result = co_await walkInvoices(book, timeline);
  } catch (...) {
    failure = std::current_exception();
  }
  // Closed on every path; a failure of the walk wins over one of the closing.
  try {
    co_await timeline.close();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
  co_return result;
}

QCoro::Task<InvoiceFetchResult> CashBookService::walkInvoices(CashBookConfig book, InvoiceTimeline timeline) {
  const backend::LifetimeGuard guard = lifetime().guard();
  // The event ids of receipts already in the book make the import repeatable: a second run over
  // the same messages books nothing twice.
  QSet<QString> booked;
  for (const CashBooking& booking : loadBookings(book)) {
    if (booking.receiptEvent) booked.insert(*booking.receiptEvent);
  }
  // Loading stops after kInvoicePages pages or when nothing older is left; receipts further back
  // are not reached by this run.
  for (int page = 0; page < kInvoicePages && timeline.hasOlder(); ++page) {
    co_await timeline.loadOlder(kInvoicePageSize);
    guard.check();
  }
  InvoiceFetchResult result;
  const QList<backend::DizMessage> newestFirst = timeline.snapshot();
  // The snapshot has the newest message first, so walking it backwards books the receipts in the
  // order they were sent.
  for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it) {
    const backend::DizMessage& message = *it;
    if (!message.media || message.isRedacted) continue;
    // Only a message the server confirmed has the event id a later run finds again; one still
    // being sent, or whose sending failed here, is booked once it is sent.
    if (message.sendState != backend::DizSendState::synced || !message.eventId.startsWith(QLatin1Char('$'))) continue;
    if (booked.contains(message.eventId)) continue;
    // Without a file name the message body takes its place, as it does for the purpose of the
    // booking.
    if (!isReceiptFile(message.media->mimeType,
                       message.media->fileName.has_value() ? message.media->fileName : std::optional(message.body))) {
      continue;
    }
    try {
      co_await bookInvoiceMessage(book, message, *message.media);
      guard.check();
      booked.insert(message.eventId);
      ++result.booked;
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // Any other failure concerns this message alone. It is listed and noted, the walk goes on,
      // and as its id is not marked as booked, a later run can try it again.
      const std::exception_ptr failure = std::current_exception();
      const QString name = message.media->fileName.value_or(message.body);
      result.errors.append((name.isEmpty() ? message.eventId : name) + QStringLiteral(": ") + failureText(failure));
      m_invoices.note(QStringLiteral("Kassenbuch: Beleg ") + message.eventId + QStringLiteral(": ") +
                      noteText(failure));
    }
  }
  co_return result;
}

// Books the receipt as an unchecked expense of 0 cents on the book's first account, leaving the
// amount to be entered later. The event id stored with it is what walkInvoices looks for in its
// next run.
QCoro::Task<void> CashBookService::bookInvoiceMessage(CashBookConfig book, backend::DizMessage message,
                                                      backend::MessageMedia media) {
  const backend::LifetimeGuard guard = lifetime().guard();
  NewCashBooking input;
  input.kind = Buchungsart::ausgabe;
  input.amountCents = 0;
  // The local day counts: a message sent at 23:30 UTC on 31 December is dated 1 January on a
  // device at UTC+1, which can put it in the next fiscal year. If that year is closed,
  // addCashBooking throws and the receipt is listed as failed.
  input.date = message.time.toLocalTime().date();
  input.accountId = book.accounts.isEmpty() ? QString() : book.accounts.first().id;
  input.purpose = media.fileName.value_or(message.body);
  input.receipt = media.uri.toString();
  input.receiptRoom = book.invoiceChannel;
  input.receiptEvent = message.eventId;
  input.unchecked = true;
  co_await addCashBooking(book, input);
  guard.check();
  // The booking is already written here, so a failed reaction is just noted; thrown on, it would
  // report a booked invoice as failed.
  try {
    co_await m_invoices.react(book.invoiceChannel.value_or(QString()), message.eventId, QStringLiteral("✅"));
  } catch (...) {
    m_invoices.note(QStringLiteral("Kassenbuch: Haken an ") + message.eventId + QStringLiteral(": ") +
                    noteText(std::current_exception()));
  }
}

}  // namespace diz::club
