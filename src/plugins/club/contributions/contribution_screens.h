#pragma once

// The contributions' page of one cash book for one fiscal year at a time: the member list the book
// links, each member's soll and gezahlt, the member sheet (tier, payments), the payment dialog, the
// link dialog; and the tiers sheet with its tier dialog. Every draw reads the book, the list and
// the contributions anew from the account's services (one read of each contribution type per
// draw); the page redraws after its own writes, on its controls and when a sheet closes.

#include "backend/base/lifetime_token.h"
#include "plugins/club/contributions/contribution_service.h"
#include "plugins/club/contributions/contribution_texts.h"
#include "plugins/club/members/member_list_records.h"
#include "plugins/framework/screens/keyed_row_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace diz::club {

// One row of the dues view.
struct ContributionRow {
  QString memberId;
  QString name;
  bool unassigned = false;
  MemberDues dues;
};

// "none" (no tier: no assignment and soll 0), "open" (soll above 0 and gezahlt below it) or "settled".
QString contributionLook(const ContributionRow& row);
// Whether the row passes "Nur offene zeigen": no assignment, or soll above 0 and gezahlt below it.
bool contributionOpen(const ContributionRow& row);
// The rows of the view: {"key", "title", "subtitle", "difference", "look", "overpaid"}; with
// openOnly only the open ones.
QList<QVariantMap> contributionRowMaps(const QList<ContributionRow>& rows, const QString& currency, bool openOnly);
// The rows of the list's entries (in their order) with their dues from one ledger.
QList<ContributionRow> contributionRowsOf(const QList<MemberValues>& entries, const MemberList& list,
                                          const ContributionLedger& ledger, const CashBookPeriod& year,
                                          Eintrittsregel rule);
// "{betrag} · {rhythmus}", or "ohne Betrag · {rhythmus}" for the amount 0.
QString contributionTierLine(const ContributionTier& tier, const QString& currency);
// "Gezahlt {betrag} am {datum}".
QString contributionPaymentText(const ContributionPayment& payment, const QString& currency);

class ContributionsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY idsChanged)
  Q_PROPERTY(QString bookId READ bookId WRITE setBookId NOTIFY idsChanged)
  Q_PROPERTY(bool known READ known NOTIFY changed)
  // The book's channel: the vault gate's room.
  Q_PROPERTY(QString channelId READ channelId NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  // "Mitgliederliste verknüpfen" or "Mitgliederliste wechseln".
  Q_PROPERTY(QString linkLabel READ linkLabel NOTIFY changed)
  // Whether the book names a member list (found or gone).
  Q_PROPERTY(bool linked READ linked NOTIFY changed)
  Q_PROPERTY(bool hasList READ hasList NOTIFY changed)
  Q_PROPERTY(bool spaceHasLists READ spaceHasLists NOTIFY changed)
  Q_PROPERTY(QString yearLabel READ yearLabel NOTIFY changed)
  Q_PROPERTY(QString sumText READ sumText NOTIFY changed)
  Q_PROPERTY(QString differenceText READ differenceText NOTIFY changed)
  Q_PROPERTY(bool differenceSettled READ differenceSettled NOTIFY changed)
  Q_PROPERTY(bool hasTiers READ hasTiers NOTIFY changed)
  Q_PROPERTY(QString unassignedText READ unassignedText NOTIFY changed)
  Q_PROPERTY(bool openOnly READ openOnly WRITE setOpenOnly NOTIFY changed)
  // {"key" (the entry id), "title", "subtitle", "difference", "look", "overpaid"}.
  Q_PROPERTY(diz::plugins::KeyedRowModel* rows READ rows CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(bool mayAssign READ mayAssign NOTIFY changed)
  Q_PROPERTY(bool mayPay READ mayPay NOTIFY changed)
  Q_PROPERTY(QString currency READ currency NOTIFY changed)
  // Writes under way.
  Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)

 public:
  explicit ContributionsController(QObject* parent = nullptr);
  ~ContributionsController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString bookId() const { return m_bookId; }
  void setBookId(const QString& bookId);
  bool known() const { return m_book.has_value(); }
  QString channelId() const { return m_book ? m_book->targetId : QString(); }
  bool canManage() const { return m_canManage; }
  QString linkLabel() const;
  bool linked() const { return m_book && m_book->memberListId.has_value(); }
  bool hasList() const { return m_list.has_value(); }
  bool spaceHasLists() const { return m_spaceHasLists; }
  QString yearLabel() const { return m_shownYear ? m_shownYear->label() : QString(); }
  QString sumText() const { return m_sumText; }
  QString differenceText() const { return m_differenceText; }
  bool differenceSettled() const { return m_differenceSettled; }
  bool hasTiers() const { return !m_ledger.tiers.isEmpty(); }
  QString unassignedText() const { return m_unassignedText; }
  bool openOnly() const { return m_openOnly; }
  void setOpenOnly(bool on);
  plugins::KeyedRowModel* rows() { return &m_rows; }
  QString emptyText() const { return m_emptyText; }
  bool mayAssign() const { return m_mayAssign; }
  bool mayPay() const { return m_mayPay; }
  QString currency() const { return m_book ? m_book->currency : QString(); }
  int pending() const { return m_pending; }

  void setToday(std::function<QDate()> today) { m_today = std::move(today); }
  std::optional<CashBookPeriod> shownYear() const { return m_shownYear; }
  const QList<ContributionRow>& allRows() const { return m_all; }

  Q_INVOKABLE void reload();
  Q_INVOKABLE void previousYear();
  Q_INVOKABLE void nextYear();
  // The member sheet: {"memberId", "name", "status", "noTiers", "tiers": [{"id", "name", "amount",
  // "selected"}], "hasAssignment", "payments": [{"id", "text"}], "payText", "openText"}; empty
  // when the member is gone.
  Q_INVOKABLE QVariant memberSheet(const QString& memberId) const { return sheetOf(memberId); }
  QVariantMap sheetOf(const QString& memberId) const;
  Q_INVOKABLE void assign(const QString& memberId, const QString& tierId);
  Q_INVOKABLE void unassign(const QString& memberId);
  // The payment dialog's start: {"amount" (the open amount as the field shows it), "alsoBook"}.
  Q_INVOKABLE QVariant paymentStart(const QString& memberId) const { return startOf(memberId); }
  QVariantMap startOf(const QString& memberId) const;
  // None, 0 or a negative amount ends silently.
  Q_INVOKABLE void recordPayment(const QString& memberId, const QString& amountText, bool alsoBook);
  Q_INVOKABLE void takeBackPayment(const QString& memberId, const QString& paymentId);
  // The link dialog's entries {"id", "name", "selected"}; none: the missing-list snack is shown.
  Q_INVOKABLE QVariantList linkChoices();
  Q_INVOKABLE void link(const QString& listId);
  Q_INVOKABLE void unlink();

  QCoro::Task<void> runWrite(std::function<QCoro::Task<void>()> write);

 signals:
  void idsChanged();
  void changed();
  void pendingChanged();

 private:
  void draw();
  void snack(const QString& text);
  std::optional<ContributionRow> rowOf(const QString& memberId) const;
  void saveLink(const std::optional<QString>& listId);

  QString m_spaceId;
  QString m_bookId;
  std::function<QDate()> m_today;
  std::optional<CashBookConfig> m_book;
  std::optional<MemberList> m_list;
  std::optional<CashBookPeriod> m_shownYear;
  ContributionLedger m_ledger;
  QList<ContributionRow> m_all;
  bool m_openOnly = true;
  bool m_canManage = false;
  bool m_spaceHasLists = false;
  bool m_mayAssign = false;
  bool m_mayPay = false;
  QString m_sumText;
  QString m_differenceText;
  bool m_differenceSettled = true;
  QString m_unassignedText;
  QString m_emptyText;
  int m_pending = 0;
  plugins::KeyedRowModel m_rows;
  backend::LifetimeToken m_lifetime{"ContributionsController"};
};

class ContributionTiersController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY idsChanged)
  Q_PROPERTY(QString bookId READ bookId WRITE setBookId NOTIFY idsChanged)
  // {"key" (the tier id), "name", "line", "free"}.
  Q_PROPERTY(diz::plugins::KeyedRowModel* tiers READ tiers CONSTANT)
  Q_PROPERTY(bool mayEdit READ mayEdit NOTIFY changed)
  Q_PROPERTY(QString currency READ currency NOTIFY changed)
  // The labels of the four rhythms in their order.
  Q_PROPERTY(QStringList rhythmLabels READ rhythmLabels NOTIFY changed)
  Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)

 public:
  explicit ContributionTiersController(QObject* parent = nullptr);
  ~ContributionTiersController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString bookId() const { return m_bookId; }
  void setBookId(const QString& bookId);
  plugins::KeyedRowModel* tiers() { return &m_tiers; }
  bool mayEdit() const { return m_mayEdit; }
  QString currency() const { return m_book ? m_book->currency : QString(); }
  QStringList rhythmLabels() const;
  int pending() const { return m_pending; }

  Q_INVOKABLE void reload();
  // The tier dialog's start: {"title", "name", "amount", "rhythm" (index)}; an empty id: a new tier.
  Q_INVOKABLE QVariant tierForm(const QString& tierId) const { return formOf(tierId); }
  QVariantMap formOf(const QString& tierId) const;
  // "name" (no name: the snack is shown, nothing saved), "free" (the amount 0 not yet confirmed:
  // nothing saved) or "" (the write started).
  Q_INVOKABLE QString saveTier(const QString& tierId, const QString& name, const QString& amountText, int rhythm,
                               bool freeConfirmed);
  Q_INVOKABLE void deleteTier(const QString& tierId);

 signals:
  void idsChanged();
  void changed();
  void pendingChanged();

 private:
  void draw();
  std::optional<ContributionTier> tierOf(const QString& tierId) const;
  QCoro::Task<void> runWrite(std::function<QCoro::Task<void>()> write);

  QString m_spaceId;
  QString m_bookId;
  std::optional<CashBookConfig> m_book;
  QList<ContributionTier> m_list;
  bool m_mayEdit = false;
  int m_pending = 0;
  plugins::KeyedRowModel m_tiers;
  backend::LifetimeToken m_lifetime{"ContributionTiersController"};
};

}  // namespace diz::club
