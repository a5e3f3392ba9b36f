#pragma once

// The cash book screen of one book for one fiscal year at a time: the year header with the
// balances and the year's result, the chips that filter the year's bookings, the booking rows,
// the menu with the settings, the contributions, the annual report and the closing, and the
// invoice import. It reads the book anew from the account's CashBookService on every draw and
// after each of its own actions; the booking editor and the settings sheet tell it when they wrote.

#include "backend/base/lifetime_token.h"
#include "plugins/club/cashbook/cash_book_screen_state.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/framework/screens/keyed_row_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins {
class RoomStateWatch;
}

namespace diz::club {

// The account's cash book service; none without a signed-in account.
CashBookService* installedCashBookService();

// "dd.MM.yyyy".
QString cashBookDateText(const QDate& date);
// The name of the book's account with the id, "?" when the book has none.
QString cashBookAccountLabel(const CashBookConfig& book, const QString& accountId);
// The row's title: the purpose, else the category.
QString cashBookingTitle(const CashBooking& booking);
// "{datum} · {von} → {nach}" for a transfer, else "{datum} · {konto} · {kategorie}".
QString cashBookingSubtitle(const CashBookConfig& book, const CashBooking& booking);
// The amount after its sign: "+" for income, U+2212 for an expense, none for a transfer.
QString cashBookingAmountText(const CashBookConfig& book, const CashBooking& booking);
// Whether the booking passes the chips: the kind (none: any) and the account, as source or target.
bool cashBookingShown(const CashBooking& booking, const std::optional<Buchungsart>& kind,
                      const std::optional<QString>& accountId);

// The rows of the year's bookings (newest first) that pass the chips: {"key", "title",
// "subtitle", "amount", "kind", "unchecked"}.
QList<QVariantMap> cashBookRows(const CashBookConfig& book, const QList<CashBooking>& yearBookings,
                                const std::optional<Buchungsart>& kind, const std::optional<QString>& accountId);

// The rows of a book's bookings, each made once per booking as it stands and kept while the
// booking, the book's accounts, its currency and the language stay: a new draw remakes only the
// rows of changed bookings, and a chip only picks among the rows made.
class CashBookRows {
 public:
  // One row per booking, in their order.
  QList<QVariantMap> rowsOf(const CashBookConfig& book, const QList<CashBooking>& bookings);
  void clear() { m_kept.clear(); }

 private:
  struct Kept {
    CashBooking booking;
    QVariantMap row;
  };
  QHash<QString, Kept> m_kept;
  QString m_context;
};

// The rows (one per booking of `bookings`, as CashBookRows made them) of the bookings that pass
// the chips, and their ids.
QList<QVariantMap> shownCashBookRows(const QList<CashBooking>& bookings, const QList<QVariantMap>& rows,
                                     const std::optional<Buchungsart>& kind, const std::optional<QString>& accountId,
                                     QStringList* shownIds = nullptr);

// The annual report of one fiscal year, computed once when it opens.
struct CashBookReport {
  struct Section {
    // "EINNAHMEN" or "AUSGABEN".
    QString heading;
    // Category ("Ohne Kategorie" for the empty one) and amount, largest first.
    QList<QPair<QString, qint64>> rows;
    qint64 total = 0;
  };
  QString title;
  QList<Section> sections;
  qint64 result = 0;
  qint64 endBalance = 0;
};
CashBookReport cashBookReport(const CashBookService& service, const CashBookConfig& book, const CashBookPeriod& period);

class CashBookController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY idsChanged)
  Q_PROPERTY(QString bookId READ bookId WRITE setBookId NOTIFY idsChanged)
  // False once the book is gone (or never was): the screen shows only its notice.
  Q_PROPERTY(bool known READ known NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // The book's channel, which holds its bookings: the vault gate's room.
  Q_PROPERTY(QString channelId READ channelId NOTIFY changed)
  Q_PROPERTY(QString yearLabel READ yearLabel NOTIFY changed)
  Q_PROPERTY(bool closed READ closed NOTIFY changed)
  Q_PROPERTY(bool editable READ editable NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  Q_PROPERTY(bool showFetch READ showFetch NOTIFY changed)
  Q_PROPERTY(bool fetching READ fetching NOTIFY fetchingChanged)
  // {"name", "balance"} per account, in list order.
  Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString resultLabel READ resultLabel NOTIFY changed)
  Q_PROPERTY(QString resultText READ resultText NOTIFY changed)
  Q_PROPERTY(bool resultNegative READ resultNegative NOTIFY changed)
  // {"key", "label", "selected"}: "alles", the three kinds, then "konto:" + account id.
  Q_PROPERTY(diz::plugins::KeyedRowModel* chips READ chips CONSTANT)
  // {"key" (the booking id), "title", "subtitle", "amount", "kind", "unchecked"}.
  Q_PROPERTY(diz::plugins::KeyedRowModel* bookings READ bookings CONSTANT)
  // Shown instead of the rows: no booking in the year, or none that passes the chips.
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  // {"value", "label"}: "konten", "beitraege", "abschluss", "schliessen" by role.
  // Told only when the entries differ: a redraw leaves an open menu as it is.
  Q_PROPERTY(QVariantList menuEntries READ menuEntries NOTIFY menuChanged)
  // "", "close" or "reopen": the closing question shown.
  Q_PROPERTY(QString question READ question NOTIFY questionChanged)
  Q_PROPERTY(QString questionTitle READ questionTitle NOTIFY questionChanged)
  Q_PROPERTY(QString questionText READ questionText NOTIFY questionChanged)
  Q_PROPERTY(QString questionConfirm READ questionConfirm NOTIFY questionChanged)

 public:
  explicit CashBookController(QObject* parent = nullptr);
  ~CashBookController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString bookId() const { return m_bookId; }
  void setBookId(const QString& bookId);
  bool known() const { return m_book.has_value(); }
  QString title() const { return m_book ? m_book->name : QString(); }
  QString channelId() const { return m_book ? m_book->targetId : QString(); }
  QString yearLabel() const { return m_yearLabel; }
  bool closed() const { return m_closed; }
  bool editable() const { return m_editable; }
  bool canManage() const { return m_canManage; }
  bool showFetch() const;
  bool fetching() const { return m_state && m_state->fetching(); }
  QVariantList accounts() const { return m_accounts; }
  QString totalText() const { return m_totalText; }
  QString resultLabel() const { return m_resultLabel; }
  QString resultText() const { return m_resultText; }
  bool resultNegative() const { return m_resultNegative; }
  plugins::KeyedRowModel* chips() { return &m_chips; }
  plugins::KeyedRowModel* bookings() { return &m_bookings; }
  QString emptyText() const { return m_emptyText; }
  QVariantList menuEntries() const { return m_menu; }
  QString question() const { return m_question; }
  QString questionTitle() const;
  QString questionText() const;
  QString questionConfirm() const;

  // The day the first draw takes its fiscal year from; unset: today.
  void setToday(std::function<QDate()> today) { m_today = std::move(today); }
  std::optional<CashBookPeriod> shownYear() const { return m_shownYear; }
  const std::optional<CashBookConfig>& book() const { return m_book; }
  CashBookScreenState* state() const { return m_state.get(); }

  Q_INVOKABLE void reload();
  Q_INVOKABLE void previousYear();
  Q_INVOKABLE void nextYear();
  Q_INVOKABLE void selectChip(const QString& key);
  // Whether a tap on the row opens the editor: only while editable and the booking is shown.
  Q_INVOKABLE bool mayEdit(const QString& bookingId) const;
  Q_INVOKABLE void fetchInvoices();
  Q_INVOKABLE void openContributions();
  // "schliessen": asks the closing question (only for managers).
  Q_INVOKABLE void askClosing();
  Q_INVOKABLE void answerClosing(bool confirmed);
  // The annual report of the shown year: {"title", "sections": [{"heading", "rows": [{"label",
  // "amount"}], "total"}], "result", "endBalance"}.
  Q_INVOKABLE QVariantMap annualReport() const;

  QCoro::Task<void> runClosing();

 signals:
  void idsChanged();
  void changed();
  void menuChanged();
  void fetchingChanged();
  void questionChanged();

 private:
  void draw();
  void drawFilters();
  void setMenu(QVariantList entries);
  void resetState();

  QString m_spaceId;
  QString m_bookId;
  std::function<QDate()> m_today;
  std::optional<CashBookConfig> m_book;
  std::optional<CashBookPeriod> m_shownYear;
  std::optional<Buchungsart> m_kindFilter;
  std::optional<QString> m_accountFilter;
  // The shown year's bookings as the last draw read them, and their rows.
  QList<CashBooking> m_inYear;
  QList<QVariantMap> m_inYearRows;
  CashBookRows m_rowsMade;
  std::unique_ptr<CashBookScreenState> m_state;
  QString m_yearLabel;
  bool m_closed = false;
  bool m_editable = false;
  bool m_canManage = false;
  QVariantList m_accounts;
  QString m_totalText;
  QString m_resultLabel;
  QString m_resultText;
  bool m_resultNegative = false;
  QString m_emptyText;
  QVariantList m_menu;
  QString m_question;
  QStringList m_shownIds;
  plugins::KeyedRowModel m_chips;
  plugins::KeyedRowModel m_bookings;
  // Draws again when the book's config, bookings or closings change: another member's writes, and
  // room state that came after the screen read it.
  std::unique_ptr<plugins::RoomStateWatch> m_watch;
  backend::LifetimeToken m_lifetime{"CashBookController"};
};

}  // namespace diz::club
