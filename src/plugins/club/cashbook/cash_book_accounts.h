#pragma once

// The settings sheet of one cash book, "Konten und Geschäftsjahr": accounts with their opening
// balances, the fiscal year's first day, the VAT and contribution switches and the categories.
// Each change is applied to the book as the room holds it at that moment (only the changed field
// is replaced), shown at once and written; a failed write says so and shows the stored book again.

#include "backend/base/lifetime_token.h"
#include "plugins/club/cashbook/cash_book_service.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::club {

// "k" + the microseconds since 1970 as a decimal number.
QString newCashAccountId(std::chrono::system_clock::time_point now);

class CashBookAccountsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString bookId READ bookId WRITE setBookId NOTIFY changed)
  Q_PROPERTY(bool active READ active NOTIFY changed)
  // "KONTEN", "GESCHÄFTSJAHR", "UMSATZSTEUER", "BEITRÄGE", "KATEGORIEN" in the shown language.
  Q_PROPERTY(QStringList headers READ headers NOTIFY changed)
  // {"id", "name", "opening" ("Anfangsbestand {betrag}")} per account.
  Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
  Q_PROPERTY(bool calendarYear READ calendarYear NOTIFY changed)
  Q_PROPERTY(QString deviatingTitle READ deviatingTitle NOTIFY changed)
  // The date picker's days: the start in the current year, its first and last day.
  Q_PROPERTY(QString startIso READ startIso NOTIFY changed)
  Q_PROPERTY(QString yearFirstIso READ yearFirstIso NOTIFY changed)
  Q_PROPERTY(QString yearLastIso READ yearLastIso NOTIFY changed)
  Q_PROPERTY(bool vat READ vat NOTIFY changed)
  Q_PROPERTY(bool directDebit READ directDebit NOTIFY changed)
  Q_PROPERTY(bool proRata READ proRata NOTIFY changed)
  Q_PROPERTY(QStringList categories READ categories NOTIFY changed)
  Q_PROPERTY(QString currency READ currency NOTIFY changed)
  // "", "account" (new or change) or "deleteAccount".
  Q_PROPERTY(QString dialog READ dialog NOTIFY dialogChanged)
  Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY dialogChanged)
  // The account dialog's start texts.
  Q_PROPERTY(QString dialogName READ dialogName NOTIFY dialogChanged)
  Q_PROPERTY(QString dialogBalance READ dialogBalance NOTIFY dialogChanged)

 public:
  explicit CashBookAccountsController(QObject* parent = nullptr);
  ~CashBookAccountsController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString bookId() const { return m_bookId; }
  void setBookId(const QString& bookId);
  bool active() const { return m_active; }
  QStringList headers() const;
  QVariantList accounts() const;
  bool calendarYear() const { return m_book && m_book->yearStartDay == 1 && m_book->yearStartMonth == 1; }
  QString deviatingTitle() const;
  QString startIso() const;
  QString yearFirstIso() const;
  QString yearLastIso() const;
  bool vat() const { return m_book && m_book->vat; }
  bool directDebit() const { return m_book && m_book->directDebit; }
  bool proRata() const { return m_book && m_book->proRata; }
  QStringList categories() const { return m_book ? m_book->categories : QStringList(); }
  QString currency() const { return m_book ? m_book->currency : QString(); }
  QString dialog() const { return m_dialog; }
  QString dialogTitle() const;
  QString dialogName() const { return m_dialogName; }
  QString dialogBalance() const { return m_dialogBalance; }

  const std::optional<CashBookConfig>& book() const { return m_book; }
  void setToday(std::function<QDate()> today) { m_today = std::move(today); }
  void setClock(std::function<std::chrono::system_clock::time_point()> now) { m_now = std::move(now); }

  Q_INVOKABLE bool start();
  Q_INVOKABLE void close();
  Q_INVOKABLE void chooseCalendarYear();
  Q_INVOKABLE void pickStart(int year, int month, int day);
  Q_INVOKABLE void setVat(bool on);
  Q_INVOKABLE void setDirectDebit(bool on);
  Q_INVOKABLE void setProRata(bool on);
  // The account dialog for the account (empty: a new one).
  Q_INVOKABLE void editAccount(const QString& accountId);
  // "Sichern" of the account dialog; false (the dialog stays) for an empty name.
  Q_INVOKABLE bool saveAccount(const QString& name, const QString& balance);
  // "Konto löschen": a refusal as snack, else the question.
  Q_INVOKABLE void askDeleteAccount(const QString& accountId);
  Q_INVOKABLE void answerDialog(bool confirmed);
  // "Neu": a text already in the list is not added again.
  Q_INVOKABLE void addCategory(const QString& text);
  Q_INVOKABLE void removeCategory(const QString& text);

 signals:
  void changed();
  void dialogChanged();
  void closed();
  // A save's write ended (written or failed).
  void writeEnded();

 private:
  // The change applied to the book as the room holds it now (else the sheet's copy), shown and
  // written.
  void save(const std::function<void(CashBookConfig&)>& change);
  QCoro::Task<void> write(CashBookConfig book);
  void setDialog(const QString& dialog);
  void snack(const QString& text);

  QString m_spaceId;
  QString m_bookId;
  bool m_active = false;
  std::optional<CashBookConfig> m_book;
  std::function<QDate()> m_today;
  std::function<std::chrono::system_clock::time_point()> m_now;
  QString m_dialog;
  QString m_dialogAccount;
  QString m_dialogName;
  QString m_dialogBalance;
  backend::LifetimeToken m_lifetime{"CashBookAccountsController"};
};

}  // namespace diz::club
