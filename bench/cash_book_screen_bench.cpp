// The cash book screen's redraw after a filter chip (goal: under 4 ms of UI-thread time): a fiscal
// year with 10,000 bookings on 4 accounts, the chip switched between "Alles" and one account, the
// rows the draw made picked and handed to the screen's KeyedRowModel, which sends only the rows
// that come and go.
// Beside it the floor: the same bookings filtered into a plain list alone.

#include "plugins/club/cashbook/cash_book_screen.h"
#include "plugins/framework/screens/keyed_row_model.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBookings = 10000;

struct Year {
  diz::club::CashBookConfig book;
  QList<diz::club::CashBooking> bookings;

  Year() {
    book = diz::club::CashBookConfig::initial(QStringLiteral("buch1"), QStringLiteral("Vereinskasse"),
                                              QStringLiteral("!kasse:hs"));
    book.accounts.append({QStringLiteral("sparbuch"), QStringLiteral("Sparbuch"), 0});
    book.accounts.append({QStringLiteral("paypal"), QStringLiteral("PayPal"), 0});
    const QString accounts[] = {book.accounts.at(0).id, book.accounts.at(1).id, QStringLiteral("sparbuch"),
                                QStringLiteral("paypal")};
    for (int i = 0; i < kBookings; ++i) {
      diz::club::CashBooking booking;
      booking.id = QStringLiteral("b%1").arg(i);
      booking.bookId = book.id;
      booking.date = QDate(2024, 1, 1).addDays(365 - i * 365 / kBookings);
      booking.accountId = accounts[i % 4];
      booking.amountCents = 100 + i;
      booking.kind = i % 7 == 0 ? diz::club::Buchungsart::umbuchung
                                : (i % 2 == 0 ? diz::club::Buchungsart::einnahme : diz::club::Buchungsart::ausgabe);
      if (booking.kind == diz::club::Buchungsart::umbuchung) booking.targetAccountId = accounts[(i + 1) % 4];
      booking.category = QStringLiteral("Veranstaltungen");
      booking.purpose = QStringLiteral("Sommerfest; Getränke und Grillgut");
      bookings.append(booking);
    }
  }
};

const Year& year() {
  static const Year made;
  return made;
}

void BM_CashBookChipRedraw10000(benchmark::State& state) {
  const Year& y = year();
  // What the screen's draw made: one row per booking of the year, kept while the bookings stay.
  diz::club::CashBookRows made;
  const QList<QVariantMap> yearRows = made.rowsOf(y.book, y.bookings);
  diz::plugins::KeyedRowModel model({"key", "title", "subtitle", "amount", "kind", "unchecked"});
  model.setRows(diz::club::shownCashBookRows(y.bookings, yearRows, std::nullopt, std::nullopt));
  const std::optional<QString> account = y.book.accounts.first().id;
  bool filtered = false;
  int changedRows = 0;
  bool reset = false;
  for (auto _ : state) {
    filtered = !filtered;
    // The chip's redraw as the screen runs it: the shown rows and ids picked, the model updated.
    QStringList shownIds;
    model.setRows(diz::club::shownCashBookRows(y.bookings, yearRows, std::nullopt,
                                               filtered ? account : std::optional<QString>(), &shownIds));
    benchmark::DoNotOptimize(shownIds);
    const diz::plugins::KeyedRowModel::Changes changes = model.lastChanges();
    changedRows = changes.inserted + changes.removed + changes.updated + changes.moved;
    reset = reset || changes.reset;
  }
  if (changedRows == 0 || changedRows >= kBookings || reset) {
    state.SkipWithError("the chip changed no rows or all of them");
  }
  state.counters["bookings"] = kBookings;
  state.counters["changedRows"] = changedRows;
}
BENCHMARK(BM_CashBookChipRedraw10000)->Unit(benchmark::kMillisecond);

void BM_CashBookFilterPlainList10000(benchmark::State& state) {
  const Year& y = year();
  const std::optional<QString> account = y.book.accounts.first().id;
  bool filtered = false;
  for (auto _ : state) {
    filtered = !filtered;
    QList<diz::club::CashBooking> shown;
    for (const diz::club::CashBooking& booking : y.bookings) {
      if (diz::club::cashBookingShown(booking, std::nullopt, filtered ? account : std::optional<QString>())) {
        shown.append(booking);
      }
    }
    benchmark::DoNotOptimize(shown);
  }
  state.counters["bookings"] = kBookings;
}
BENCHMARK(BM_CashBookFilterPlainList10000)->Unit(benchmark::kMillisecond);

}  // namespace
