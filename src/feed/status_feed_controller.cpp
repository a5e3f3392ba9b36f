/*
 * Loads the feed, turns it into rows for QML and carries out what the user does with its messages.
 * reloadFeed() fetches entries through FeedParts; showEntries() keeps them in m_entries and
 * derives the model's rows. QML hands back only event ids: reactions, edits and deletions look the
 * message up in m_entries, await the matching call and then ask for a reload instead of changing
 * rows themselves. m_busy lets one load run at a time, and after a wait the lifetime guard is
 * checked before members are used.
 */
#include "feed/status_feed_controller.h"

#include "backend/base/detached_task.h"
#include "chat/list/sender_names.h"
#include "chats/chat_list_time.h"
#include "feed/feed_rules.h"
#include "feed/feed_texts.h"
#include "ui/app_language.h"

namespace diz::feed {

namespace {

// "own" is true when the group carries the event id of the user's own reaction, the id toggle()
// needs to remove it.
QVariantList reactionChips(const QList<ReactionGroup>& groups) {
  QVariantList chips;
  for (const ReactionGroup& group : groups) {
    chips.append(QVariantMap{{QStringLiteral("key"), group.key},
                             {QStringLiteral("count"), group.count},
                             {QStringLiteral("own"), group.ownEventId.has_value()}});
  }
  return chips;
}

}  // namespace

// Drops one leading @ from the short id: "@anna" gives "anna", and a name without it stays as it
// is.
QString shortName(const FeedParts& parts, const QString& userId) {
  QString name = parts.shortUserId(userId);
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  return name;
}

QVariant FeedEntryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size()) return {};
  return m_rows.at(index.row()).value(role);
}

QHash<int, QByteArray> FeedEntryModel::roleNames() const {
  return {{EventIdRole, "eventId"},           {SenderIdRole, "senderId"},   {SenderNameRole, "senderName"},
          {SenderAvatarRole, "senderAvatar"}, {TimeLabelRole, "timeLabel"}, {IsOwnRole, "isOwn"},
          {CanEditRole, "canEdit"},           {BodyRole, "body"},           {TextRole, "text"},
          {HasMediaRole, "hasMedia"},         {IsVideoRole, "isVideo"},     {ReactionsRole, "reactions"},
          {CommentsRole, "comments"}};
}

// Replaces all rows as a model reset, so views drop their delegates and build them anew; the swap
// must stay between the begin and end calls.
void FeedEntryModel::setRows(QList<Row> rows) {
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

QVariantMap FeedEntryModel::rowValues(int row) const {
  QVariantMap values;
  if (row < 0 || row >= m_rows.size()) return values;
  const QHash<int, QByteArray> names = roleNames();
  for (auto it = names.cbegin(); it != names.cend(); ++it)
    values.insert(QString::fromLatin1(it.value()), m_rows.at(row).value(it.key()));
  return values;
}

StatusFeedController::StatusFeedController(QObject* parent) : StatusFeedController(takeFeedParts(), parent) {}

StatusFeedController::StatusFeedController(FeedParts parts, QObject* parent)
    : QObject(parent), m_parts(withAppDefaults(std::move(parts))) {
  // The first load starts right away, later ones follow change notices. The member sync runs only
  // when an own status room exists.
  reload();
  if (m_parts.hasOwnStatusRoom()) backend::startDetached(m_parts.syncFeedMembers());
  backend::startDetached(m_parts.applyNotifications());
  if (m_parts.changes) {
    // The string form of connect() is matched by name at run time: renaming reload() or changed()
    // would still compile, but the connection would fail.
    m_subscription = connect(m_parts.changes, SIGNAL(changed()), this, SLOT(reload()));
  }
}

// disconnect() accepts the empty connection left when there was no change source.
StatusFeedController::~StatusFeedController() { disconnect(m_subscription); }

QVariantMap StatusFeedController::texts() const { return feedTexts(); }

void StatusFeedController::reload() {
  if (m_busy) return;
  backend::startDetached(reloadFeed());
}

QCoro::Task<void> StatusFeedController::reloadFeed() {
  // Checked here too, because the actions below call this directly and not through reload(). A
  // call made during a load returns at once without waiting for it.
  if (m_busy) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  ++m_loadsStarted;
  emit changed();
  QList<FeedEntry> loaded;
  try {
    loaded = co_await m_parts.loadFeed();
  } catch (...) {
    guard.check();
    // The flag must be cleared on failure as well, or all later loads would be turned away.
    m_busy = false;
    emit changed();
    throw;
  }
  guard.check();
  showEntries(std::move(loaded));
  m_loading = false;
  m_busy = false;
  emit changed();
}

void StatusFeedController::showEntries(QList<FeedEntry> entries) {
  // Stored before the model is reset: new delegates may ask at once for a download by event id,
  // and messageOf() searches this list.
  m_entries = std::move(entries);
  const QDateTime now = m_parts.clock->now();
  const QString language = ui::languageCode(ui::currentLanguage());
  // Looks the sender up in the message's own room; no member or no avatar there gives an empty
  // avatar string.
  const auto nameOf = [this](const backend::DizMessage& message) {
    const std::optional<backend::DizUser> member = m_parts.member(message.roomId, message.senderId);
    const QString name = chat::senderDisplayName(message, member, shortName(m_parts, message.senderId));
    const QString avatar = member && member->avatarUrl ? member->avatarUrl->toString() : QString();
    return std::pair{name, avatar};
  };
  QList<FeedEntryModel::Row> rows;
  for (const FeedEntry& entry : m_entries) {
    const backend::DizMessage& post = entry.message;
    const auto [name, avatar] = nameOf(post);
    const bool media = isImagePost(post) || isVideoPost(post);
    QVariantList comments;
    for (const FeedComment& comment : entry.comments) {
      const auto [commentName, commentAvatar] = nameOf(comment.message);
      comments.append(QVariantMap{
          {QStringLiteral("eventId"), comment.message.eventId},
          {QStringLiteral("senderId"), comment.message.senderId},
          {QStringLiteral("senderName"), commentName},
          {QStringLiteral("senderAvatar"), commentAvatar},
          {QStringLiteral("timeLabel"), chatlist::formatChatListTime(comment.message.time, now, language)},
          {QStringLiteral("text"), comment.text},
          {QStringLiteral("isOwn"), comment.isOwn},
          {QStringLiteral("reactions"), reactionChips(comment.reactions)},
      });
    }
    FeedEntryModel::Row row;
    row.insert(FeedEntryModel::EventIdRole, post.eventId);
    row.insert(FeedEntryModel::SenderIdRole, post.senderId);
    row.insert(FeedEntryModel::SenderNameRole, name);
    row.insert(FeedEntryModel::SenderAvatarRole, avatar);
    row.insert(FeedEntryModel::TimeLabelRole, chatlist::formatChatListTime(post.time, now, language));
    row.insert(FeedEntryModel::IsOwnRole, entry.isOwn);
    // Only an own text post with something in it can be edited: an own photo with a caption gives
    // false, and so does a body of spaces.
    row.insert(FeedEntryModel::CanEditRole, entry.isOwn && !media && !entry.body.trimmed().isEmpty());
    row.insert(FeedEntryModel::BodyRole, entry.body);
    row.insert(FeedEntryModel::TextRole, cardText(post));
    row.insert(FeedEntryModel::HasMediaRole, media);
    row.insert(FeedEntryModel::IsVideoRole, isVideoPost(post));
    row.insert(FeedEntryModel::ReactionsRole, reactionChips(entry.reactions));
    row.insert(FeedEntryModel::CommentsRole, comments);
    rows.append(std::move(row));
  }
  m_model.setRows(std::move(rows));
}

// A composer closed without a post changes nothing. The two tasks after a post are independent:
// the reload does not wait for the member sync.
void StatusFeedController::composerClosed(bool posted) {
  if (!posted) return;
  backend::startDetached(m_parts.syncFeedMembers());
  backend::startDetached(reloadFeed());
}

// Searches posts and their comments alike, so the actions work on both. The result is a copy that
// stays valid when a reload replaces m_entries during a wait.
std::optional<backend::DizMessage> StatusFeedController::messageOf(const QString& eventId) const {
  for (const FeedEntry& entry : m_entries) {
    if (entry.message.eventId == eventId) return entry.message;
    for (const FeedComment& comment : entry.comments) {
      if (comment.message.eventId == eventId) return comment.message;
    }
  }
  return std::nullopt;
}

// The pointer leads into m_entries and dangles once showEntries() replaces the list, so use it
// before the next co_await. Null means an unknown id, an empty list a message without reactions.
const QList<ReactionGroup>* StatusFeedController::groupsOf(const QString& eventId) const {
  for (const FeedEntry& entry : m_entries) {
    if (entry.message.eventId == eventId) return &entry.reactions;
    for (const FeedComment& comment : entry.comments) {
      if (comment.message.eventId == eventId) return &comment.reactions;
    }
  }
  return nullptr;
}

void StatusFeedController::toggleReaction(const QString& eventId, const QString& key) {
  backend::startDetached(toggle(eventId, key));
}

// Id and key are taken by value since the coroutine may run on after the caller's strings are
// gone.
QCoro::Task<void> StatusFeedController::toggle(QString eventId, QString key) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<backend::DizMessage> message = messageOf(eventId);
  const QList<ReactionGroup>* groups = groupsOf(eventId);
  if (!message || !groups) co_return;
  std::optional<QString> own;
  for (const ReactionGroup& group : *groups) {
    // The own event id is copied out, so the groups are not needed after the wait. A group that
    // only others made leaves it empty, and the reaction is added.
    if (group.key == key) own = group.ownEventId;
  }
  if (own) {
    co_await m_parts.removeReaction(message->roomId, *own);
  } else {
    co_await m_parts.addReaction(*message, key);
  }
  guard.check();
  co_await reloadFeed();
}

void StatusFeedController::addReaction(const QString& eventId, const QString& key) {
  if (key.isEmpty()) return;
  backend::startDetached(react(eventId, key));
}

// Unlike toggle(), this adds without looking for an own reaction under the same key.
QCoro::Task<void> StatusFeedController::react(QString eventId, QString key) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<backend::DizMessage> message = messageOf(eventId);
  if (!message) co_return;
  co_await m_parts.addReaction(*message, key);
  guard.check();
  co_await reloadFeed();
}

void StatusFeedController::deleteMessage(const QString& eventId) { backend::startDetached(deleteOne(eventId)); }

QCoro::Task<void> StatusFeedController::deleteOne(QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<backend::DizMessage> message = messageOf(eventId);
  // An id that is not in the feed ends here quietly, with no call and no reload.
  if (!message) co_return;
  co_await m_parts.redact(*message);
  guard.check();
  co_await reloadFeed();
}

void StatusFeedController::editPost(const QString& eventId, const QString& text) {
  backend::startDetached(edit(eventId, text));
}

QCoro::Task<void> StatusFeedController::edit(QString eventId, QString text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<backend::DizMessage> message = messageOf(eventId);
  if (!message) co_return;
  co_await m_parts.edit(*message, trimmed);
  guard.check();
  co_await reloadFeed();
}

// Gives one section per reaction key, its heading joined from key and count with two spaces: key
// "ok" with count 3 reads "ok  3". An unknown id gives an empty list.
QVariantList StatusFeedController::reactorsOf(const QString& eventId) const {
  QVariantList sections;
  const QList<ReactionGroup>* groups = groupsOf(eventId);
  if (!groups) return sections;
  for (const ReactionGroup& group : *groups) {
    QVariantList reactors;
    for (const Reactor& reactor : group.reactors) {
      reactors.append(
          QVariantMap{{QStringLiteral("name"), reactor.displayName},
                      {QStringLiteral("avatar"), reactor.avatarUrl ? reactor.avatarUrl->toString() : QString()},
                      {QStringLiteral("own"), reactor.isOwn}});
    }
    sections.append(
        QVariantMap{{QStringLiteral("heading"), group.key + QStringLiteral("  ") + QString::number(group.count)},
                    {QStringLiteral("reactors"), reactors}});
  }
  return sections;
}

QCoro::Task<std::optional<QByteArray>> StatusFeedController::download(QString eventId) {
  const std::optional<backend::DizMessage> message = messageOf(eventId);
  if (!message) co_return std::nullopt;
  co_return co_await m_parts.download(*message);
}

void ReplySheetState::setFeed(StatusFeedController* feed) {
  if (feed == m_feed) return;
  m_feed = feed;
  emit changed();
}

void ReplySheetState::setPostEventId(const QString& eventId) {
  if (eventId == m_postEventId) return;
  m_postEventId = eventId;
  emit changed();
}

void ReplySheetState::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  emit changed();
}

void ReplySheetState::send() { backend::startDetached(sendReply()); }

QCoro::Task<void> ReplySheetState::sendReply() {
  const QString trimmed = m_text.trimmed();
  // A second send is refused while the first is under way, and the sheet needs a feed and a text
  // that is not blank.
  if (trimmed.isEmpty() || m_sending || !m_feed) co_return;
  const std::optional<backend::DizMessage> post = m_feed->messageOf(m_postEventId);
  if (!post) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_sending = true;
  emit changed();
  bool done = false;
  try {
    co_await m_feed->parts().reply(*post, trimmed);
    done = true;
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // No message: the text stays in the field for another try.
    done = false;
  }
  guard.check();
  m_sending = false;
  emit changed();
  // Emitted last, so no member is touched after a slot that closes the sheet.
  if (done) emit sent();
}

}  // namespace diz::feed

#include "moc_status_feed_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
