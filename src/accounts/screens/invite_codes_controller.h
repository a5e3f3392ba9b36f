#pragma once

#include "accounts/manage/invite_codes_state.h"
#include "accounts/screens/account_tools.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

#include <memory>

namespace diz::accounts {

// The screen "Einladungen": the code made last while the screen is open, its expiry, copying it
// as a secret and sharing it.
class InviteCodesController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool hasCode READ hasCode NOTIFY changed)
  Q_PROPERTY(QString code READ code NOTIFY changed)
  // "Gültig bis 07.03.2026"; empty without an expiry.
  Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QString createLabel READ createLabel NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  // With the app's tools.
  explicit InviteCodesController(QObject* parent = nullptr);
  explicit InviteCodesController(AccountTools tools, QObject* parent = nullptr);

  bool busy() const { return m_state->busy(); }
  bool hasCode() const { return m_state->inviteCode().has_value(); }
  QString code() const { return m_state->inviteCode().value_or(QString()); }
  QString expiryLine() const;
  QString errorText() const;
  QString createLabel() const;
  QVariantMap texts() const;
  InviteCodesState& state() const { return *m_state; }

  // The four lines handed to the share sheet.
  static QString shareText(const QString& code);

  Q_INVOKABLE void create();
  // The code as a secret on the clipboard, then "Code kopiert".
  Q_INVOKABLE void copy();
  Q_INVOKABLE void share();

 signals:
  void changed();

 private:
  QCoro::Task<void> copyCode(QString code);

  AccountTools m_tools;
  std::unique_ptr<InviteCodesState> m_state;
  backend::LifetimeToken m_lifetime{"InviteCodesController"};
};

}  // namespace diz::accounts
