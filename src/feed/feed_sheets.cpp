/*
 * Holds the state behind two QML screens: one collects a text or picture with a period and posts
 * it, the other edits the default period and the contacts shut out from the own posts. Both reach
 * the rest of the program through the calls in FeedParts and report to QML with changed(). Work
 * that waits runs as a detached coroutine; where members are used after the wait, a lifetime guard
 * is taken before it and checked first.
 */
#include "feed/feed_sheets.h"

#include "backend/base/detached_task.h"
#include "feed/feed_rules.h"
#include "feed/feed_texts.h"
#include "feed/status_feed_controller.h"
#include "ui/user_error_text.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace diz::feed {

namespace {

// Periods become plain int hours because QML cannot read a chrono duration; 3 days is passed as
// 72.
QVariantList choiceList() {
  QVariantList list;
  for (const ExpiryChoice& choice : statusExpiryChoices()) {
    list.append(
        QVariantMap{{QStringLiteral("hours"), int(choice.period.count())}, {QStringLiteral("label"), choice.label}});
  }
  return list;
}

}  // namespace

// QML creates the element with a parent at most, so the parts come from takeFeedParts().
StatusComposerState::StatusComposerState(QObject* parent) : StatusComposerState(takeFeedParts(), parent) {}

StatusComposerState::StatusComposerState(FeedParts parts, QObject* parent)
    : QObject(parent), m_parts(withAppDefaults(std::move(parts))) {}

void StatusComposerState::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  emit changed();
}

// A photo may go without a caption, a blank text alone may not. While a post is under way the
// answer is false, which keeps a second postNow() from running beside the first.
bool StatusComposerState::canPost() const { return !m_posting && (!m_text.trimmed().isEmpty() || m_photo); }

QVariantList StatusComposerState::choices() const { return choiceList(); }

// Reading fixes the value: the first call asks for the default period and stores it, so a default
// changed later does not alter this sheet.
int StatusComposerState::chosenHours() {
  if (!m_chosenHours) m_chosenHours = int(m_parts.defaultExpiry().count());
  return *m_chosenHours;
}

void StatusComposerState::setChosenHours(int hours) {
  // An optional that is still empty differs from any int, so a first choice equal to the default
  // is stored too.
  if (m_chosenHours == hours) return;
  m_chosenHours = hours;
  emit changed();
}

QVariantMap StatusComposerState::texts() const { return feedTexts(); }

std::optional<QByteArray> StatusComposerState::scaledPicture(const QByteArray& bytes) {
  QImage image;
  if (!image.loadFromData(bytes)) return std::nullopt;
  // A picture with both sides within the bound keeps its bytes and format; one of 4000 by 3000
  // goes on and becomes 1920 by 1440.
  if (image.width() <= kMaxSide && image.height() <= kMaxSide) return bytes;
  const QImage scaled = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  scaled.save(&buffer, "JPEG", 90);
  return out;
}

void StatusComposerState::pickPhoto(const QUrl& file) {
  if (!file.isLocalFile()) return;
  QFile picked(file.toLocalFile());
  if (!picked.open(QIODevice::ReadOnly)) return;
  // No member is assigned until the file has been read and decoded, so a failed pick keeps the
  // earlier photo.
  const std::optional<QByteArray> bytes = scaledPicture(picked.readAll());
  if (!bytes) return;
  m_photo = *bytes;
  m_photoUrl = file;
  m_fileName = QFileInfo(picked.fileName()).fileName();
  emit changed();
}

void StatusComposerState::removePhoto() {
  if (!m_photo) return;
  m_photo.reset();
  m_photoUrl.clear();
  emit changed();
}

void StatusComposerState::post() { backend::startDetached(postNow()); }

QCoro::Task<void> StatusComposerState::postNow() {
  if (!canPost()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_posting = true;
  emit changed();
  const Period period(chosenHours());
  std::exception_ptr failure;
  try {
    if (m_photo) {
      co_await m_parts.postImage(*m_photo, m_fileName, m_text, period);
    } else {
      co_await m_parts.postText(m_text, period);
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The failure is kept and handled below, so that both outcomes pass the guard before a member
    // is touched.
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    m_posting = false;
    emit changed();
    m_parts.errorSnackBar(ui::userErrorText(failure));
    co_return;
  }
  // m_posting stays true here, so canPost() remains false while the sheet closes.
  emit posted();
}

FeedSettingsState::FeedSettingsState(QObject* parent) : FeedSettingsState(takeFeedParts(), parent) {}

FeedSettingsState::FeedSettingsState(FeedParts parts, QObject* parent)
    : QObject(parent), m_parts(withAppDefaults(std::move(parts))) {
  m_defaultHours = int(m_parts.defaultExpiry().count());
  const QStringList excluded = m_parts.cachedExclusions();
  m_excluded = QSet<QString>(excluded.begin(), excluded.end());
  backend::startDetached(loadContacts());
}

QVariantList FeedSettingsState::contacts() const {
  QVariantList rows;
  for (const backend::DizUser& user : m_contacts) {
    const QString name = user.displayName && !user.displayName->trimmed().isEmpty() ? *user.displayName
                                                                                    : shortName(m_parts, user.userId);
    rows.append(QVariantMap{{QStringLiteral("userId"), user.userId},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("shortId"), m_parts.shortUserId(user.userId)},
                            {QStringLiteral("avatar"), user.avatarUrl ? user.avatarUrl->toString() : QString()},
                            {QStringLiteral("visible"), !m_excluded.contains(user.userId)}});
  }
  return rows;
}

QVariantList FeedSettingsState::choices() const { return choiceList(); }

QVariantMap FeedSettingsState::texts() const { return feedTexts(); }

QCoro::Task<void> FeedSettingsState::loadContacts() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QList<backend::DizUser> loaded;
  std::exception_ptr failure;
  try {
    loaded = co_await m_parts.loadContacts();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) m_parts.snackBar(ui::userErrorText(failure));
  // After a failure the loaded list is empty, so the screen leaves its loading state with no
  // contacts.
  m_contacts.clear();
  for (const backend::DizUser& user : loaded) {
    if (!user.accountDeleted) m_contacts.append(user);
  }
  m_loading = false;
  emit changed();
}

void FeedSettingsState::chooseDefault(int hours) { backend::startDetached(storeDefault(hours)); }

QCoro::Task<void> FeedSettingsState::storeDefault(int hours) {
  m_defaultHours = hours;
  emit changed();
  co_await m_parts.saveDefaultExpiry(Period(hours));
}

void FeedSettingsState::setContactVisible(const QString& userId, bool visible) {
  backend::startDetached(storeVisibility(userId, visible));
}

// The id is taken by value because the coroutine can outlive the caller's string. The set changes
// first, so the switch in QML follows at once, before the store answers.
QCoro::Task<void> FeedSettingsState::storeVisibility(QString userId, bool visible) {
  if (visible) {
    m_excluded.remove(userId);
  } else {
    m_excluded.insert(userId);
  }
  emit changed();
  if (visible) {
    co_await m_parts.include(userId);
  } else {
    co_await m_parts.exclude(userId);
  }
}

}  // namespace diz::feed

#include "moc_feed_sheets.cpp"  // NOLINT(bugprone-suspicious-include): moc output
