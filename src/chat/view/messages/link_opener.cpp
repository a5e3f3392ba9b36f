/*
 * Runs the opening of a link as a detached coroutine that may pause in ask() until QML calls
 * answer().
 */
#include "chat/view/messages/link_opener.h"

#include "backend/base/detached_task.h"
#include "chat/text/rich_text_writer.h"

namespace diz::chatview {

LinkOpener::LinkOpener(QObject* parent) : QObject(parent) {}

LinkOpener::~LinkOpener() = default;

void LinkOpener::open(const QString& target) {
  if (m_asking) return;
  chat::MessageLinkParts parts;
  parts.openAppLink = m_openAppLink ? m_openAppLink : chat::appLinkOpener();
  // Captures this, so ask() has to cope with the object going away during its wait.
  parts.askWarning = [this](QUrl url, chat::LinkAuffaelligkeit finding) { return ask(std::move(url), finding); };
  backend::startDetached(chat::openMessageLink(target, std::move(parts)));
}

void LinkOpener::answer(bool yes) { m_answer.answer(yes); }

bool LinkOpener::isMentionTarget(const QString& target) { return target.startsWith(u'@'); }

QString LinkOpener::anchorTarget(const QString& href, const QStringList& linkTargets) {
  const std::optional<qsizetype> index = chat::linkAnchorIndex(href);
  // The index comes from the message's text, so it is checked against the table: "link:2" with two
  // targets gives "".
  return index && *index < linkTargets.size() ? linkTargets.at(*index) : QString();
}

QCoro::Task<bool> LinkOpener::ask(QUrl url, chat::LinkAuffaelligkeit finding) {
  // Taken before the wait and kept in the coroutine's frame, so it can be asked afterwards without
  // touching this.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  setAsking(true, url, chat::linkFindingText(finding));
  const bool yes = co_await m_answer.wait();
  // A screen that is gone opens nothing.
  if (!guard.alive()) co_return false;
  // The defaults also clear link, host and finding.
  setAsking(false);
  co_return yes;
}

void LinkOpener::setAsking(bool asking, const QUrl& url, const QString& findingText) {
  m_asking = asking;
  m_link = url.toString();
  m_host = url.host();
  m_findingText = findingText;
  emit askingChanged();
}

}  // namespace diz::chatview

#include "moc_link_opener.cpp"  // NOLINT(bugprone-suspicious-include): moc output
