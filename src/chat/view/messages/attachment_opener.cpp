/*
 * Opens one attachment at a time for QML. open() sets the flag and starts run(), which parses the
 * source, passes openAttachment() the parts from openingToUse() and reports the outcome. For a
 * file that could run, openAttachment() calls back into askRunnable(), which shows the name and
 * suspends until answerRunnable() is called. The object may be destroyed during any of these
 * waits, so the coroutines check a QPointer before touching members again.
 */
#include "chat/view/messages/attachment_opener.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "chat/view/messages/bubble_hooks.h"

#include <QPointer>

namespace diz::chatview {

AttachmentOpener::AttachmentOpener(QObject* parent) : QObject(parent) {}

AttachmentOpener::~AttachmentOpener() = default;

void AttachmentOpener::answerRunnable(bool open) { m_runnableAnswer.answer(open); }

QCoro::Task<bool> AttachmentOpener::askRunnable(QString name) {
  const QPointer<AttachmentOpener> self(this);
  m_runnableName = name;
  emit runnableQuestionChanged();
  const bool open = co_await m_runnableAnswer.wait();
  // An object destroyed during the wait counts as a no, and its members are left alone.
  if (!self) co_return false;
  m_runnableName.clear();
  emit runnableQuestionChanged();
  co_return open;
}

AttachmentOpening AttachmentOpener::openingToUse() {
  const QPointer<AttachmentOpener> self(this);
  // The lambda is itself a coroutine and reads self from the closure, not from its own frame. The
  // closure stays alive in the AttachmentOpening that openAttachment() holds by value.
  const auto ask = [self](QString name) -> QCoro::Task<bool> {
    if (!self) co_return false;
    co_return co_await self->askRunnable(std::move(name));
  };
  if (m_custom) {
    AttachmentOpening custom = *m_custom;
    // A custom opening without a question of its own still asks through this object.
    if (!custom.confirmRunnable) custom.confirmRunnable = ask;
    return custom;
  }
  AttachmentOpening opening;
  opening.confirmRunnable = ask;
  opening.folder = openAttachmentsDir();
  opening.keepEncrypted = encryptedCopyWriter();
  // Without a backend the download stays empty, which openAttachment() reports as not loadable.
  if (backend::DizBackend::isInstalled()) {
    // The graph outlives the download it starts; the account's own server, with its token.
    opening.download = [&media = backend::DizBackend::instance().graph().mediaService()](
                           backend::MediaReference reference) { return media.download(std::move(reference)); };
  }
  return opening;
}

void AttachmentOpener::setOpeningFlag(bool opening) {
  if (opening == m_opening) return;
  m_opening = opening;
  emit openingChanged();
}

void AttachmentOpener::open(const QString& source, const QString& fileName) {
  if (m_opening) return;
  // Set before run() is called, because a QCoro task starts at once: an unreadable source reaches
  // the end of run() without suspending, and setting the flag afterwards would leave it true for
  // good.
  setOpeningFlag(true);
  backend::startDetached(run(source, fileName));
}

QCoro::Task<void> AttachmentOpener::run(QString source, QString fileName) {
  const QPointer<AttachmentOpener> self(this);
  // Parsing without exceptions turns broken text into a value that is no object, so the problem
  // set below stands.
  const Json content = Json::parse(source.toStdString(), nullptr, false);
  std::optional<QString> problem = QStringLiteral("Anhang nicht ladbar");
  if (content.is_object() && (content.contains("url") || content.contains("file"))) {
    QCoro::Task<std::optional<QString>> opened =
        openAttachment(openingToUse(), backend::MediaReference{content}, fileName);
    problem = co_await std::move(opened);
  }
  // The bubble may be gone; the snack bar still tells what happened to the tap.
  if (problem && !problem->isEmpty()) BubbleHooks::current().showTranslated(*problem);
  if (!self) co_return;
  // Cleared before finished(), so a handler of that signal can call open() again.
  setOpeningFlag(false);
  emit finished(problem.value_or(QString()));
}

}  // namespace diz::chatview

#include "moc_attachment_opener.cpp"  // NOLINT(bugprone-suspicious-include): moc output
