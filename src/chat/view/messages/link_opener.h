#pragma once

#include "backend/base/lifetime_token.h"
#include "chat/text/link_safety.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.
#include "ui/pending_answer.h"

namespace diz::chatview {

// Opens the links of a chat's messages and link cards: app links go to the app, a disguised
// link is opened only after the warning dialog said so, and every other link leaves through the
// app's one opener (shared::openExternally), and the screen shows that dialog while
// `asking` holds.
class LinkOpener : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)
  Q_PROPERTY(QString link READ link NOTIFY askingChanged)
  Q_PROPERTY(QString host READ host NOTIFY askingChanged)
  // The finding's German source text.
  Q_PROPERTY(QString findingText READ findingText NOTIFY askingChanged)

 public:
  explicit LinkOpener(QObject* parent = nullptr);
  ~LinkOpener() override;

  bool asking() const { return m_asking; }
  QString link() const { return m_link; }
  QString host() const { return m_host; }
  QString findingText() const { return m_findingText; }

  // A link target of a message or card; ignored while the dialog asks.
  Q_INVOKABLE void open(const QString& target);
  // The dialog's answer; any answer but true leaves the link closed.
  Q_INVOKABLE void answer(bool yes);
  // A message's link table holds links and, beginning with "@", the users of its mentions.
  Q_INVOKABLE static bool isMentionTarget(const QString& target);
  // The target an anchor "link:<index>" of a message's rich text points to; "" for any other.
  Q_INVOKABLE static QString anchorTarget(const QString& href, const QStringList& linkTargets);

  // The app's own links; unset: those the app installed.
  void setOpenAppLink(std::function<bool(const QUrl&)> openAppLink) { m_openAppLink = std::move(openAppLink); }

 signals:
  void askingChanged();

 private:
  QCoro::Task<bool> ask(QUrl url, chat::LinkAuffaelligkeit finding);
  void setAsking(bool asking, const QUrl& url = {}, const QString& findingText = {});

  bool m_asking = false;
  QString m_link;
  QString m_host;
  QString m_findingText;
  std::function<bool(const QUrl&)> m_openAppLink;
  // Ends an open question with no once the token below is gone, so the waiting opening stops.
  ui::PendingAnswer m_answer;
  backend::LifetimeToken m_lifetime{"LinkOpener"};
};

}  // namespace diz::chatview
