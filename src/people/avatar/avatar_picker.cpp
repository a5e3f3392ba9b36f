/*
 * Runs one pick at a time for a screen: pick() gathers the steps, run() awaits them and reports
 * the outcome by signal. The built-in steps open QML parts and wait on a PendingValue, which the
 * user's answer resumes. The picker can be destroyed during such a wait, so each coroutine takes a
 * lifetime guard before it waits and checks it before using a member again.
 */
#include "people/avatar/avatar_picker.h"

#include "backend/base/detached_task.h"
#include "log/dev_log.h"
#include "people/avatar/avatar_crop_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

namespace diz::avatar {

namespace {

// One source for all pickers, created at first use. While it is empty, pick() falls back to the
// app's dialogs.
AvatarPicker::StepsSource& stepsSource() {
  static AvatarPicker::StepsSource source;
  return source;
}

// Where the dialog opens: the user's pictures, else the home folder.
QString pictureFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

}  // namespace

void AvatarFileChoice::choose(const QUrl& file) {
  const QString path = file.toLocalFile();
  // toLocalFile gives an empty path for a URL that is not a local file; that counts as choosing
  // nothing.
  if (path.isEmpty()) {
    m_pending.answer(std::nullopt);
  } else {
    m_pending.answer(path);
  }
}

void AvatarFileChoice::cancel() { m_pending.answer(std::nullopt); }

AvatarPicker::AvatarPicker(QObject* parent) : QObject(parent) {}

AvatarPicker::~AvatarPicker() = default;

void AvatarPicker::setStepsSource(StepsSource source) { stepsSource() = std::move(source); }

void AvatarPicker::setBusy(bool busy) {
  if (m_busy == busy) return;
  m_busy = busy;
  emit busyChanged();
}

// A source may fill in just some steps: a missing chooseFile or crop gets the built-in one, and
// screenShown is wrapped in either case. The wrapper asks the guard first, because both the played
// function and the picker's own check may need the living picker.
void AvatarPicker::pick() {
  if (m_busy) return;
  AvatarPickSteps steps;
  if (const StepsSource source = stepsSource()) steps = source(*this);
  if (!steps.chooseFile) steps.chooseFile = [this] { return chooseFile(); };
  if (!steps.crop) steps.crop = [this](QImage image) { return crop(std::move(image)); };
  // The steps may outlive the picker: what they ask of it first asks whether it is there.
  steps.screenShown = [guard = m_lifetime.guard(), shown = std::move(steps.screenShown), this] {
    if (!guard.alive()) return false;
    return shown ? shown() : screenShown();
  };
  // Set before run() is called: a QCoro task runs at once up to its first real wait, so without a
  // window run() may have cleared busy and emitted cancelled before this function returns.
  setBusy(true);
  backend::startDetached(run(std::move(steps)));
}

QCoro::Task<void> AvatarPicker::run(AvatarPickSteps steps) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<PickedImage> picked;
  // A failure is held back rather than passed on at once, so that busy is cleared and cancelled
  // emitted first; it is rethrown at the end.
  std::exception_ptr failure;
  try {
    picked = co_await pickAndCropAvatar(std::move(steps));
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // Cleared before the signals go out, so a handler of picked or cancelled can call pick() again
  // at once.
  setBusy(false);
  if (picked) {
    emit this->picked(picked->bytes, picked->mimeType, picked->path);
  } else {
    emit cancelled();
  }
  if (failure) std::rethrow_exception(failure);
}

// The nearest visual ancestor; plain QObjects between it and the picker are skipped.
QQuickItem* AvatarPicker::screen() const {
  for (QObject* up = parent(); up; up = up->parent()) {
    if (auto* item = qobject_cast<QQuickItem*>(up)) return item;
  }
  return nullptr;
}

bool AvatarPicker::screenShown() const {
  const QQuickItem* item = screen();
  // isVisible is false for an item under a hidden parent too, so hiding an enclosing page ends the
  // pick as well.
  return item && item->isVisible() && item->window();
}

QObject* AvatarPicker::createPart(const QString& file, const QVariantMap& properties) {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return nullptr;
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Vynora/Avatar/qml/") + file));
  QObject* part = component.createWithInitialProperties(properties, qmlContext(this));
  if (!part) {
    log::devLog(QStringLiteral("Avatar"), file + QStringLiteral(" nicht geladen: ") + component.errorString());
    return nullptr;
  }
  // A coroutine holds a plain pointer to the part across its wait, so the QML garbage collector
  // must not take it. As a child of the picker it goes at the latest with the picker.
  QQmlEngine::setObjectOwnership(part, QQmlEngine::CppOwnership);
  part->setParent(this);
  return part;
}

QCoro::Task<std::optional<QString>> AvatarPicker::chooseFile() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QQuickItem* item = screen();
  if (!item || !item->window()) co_return std::nullopt;
  auto* choice = new AvatarFileChoice(this);
  QObject* dialog = createPart(QStringLiteral("AvatarFileDialog.qml"),
                               {{QStringLiteral("choice"), QVariant::fromValue(choice)},
                                {QStringLiteral("currentFolder"), QUrl::fromLocalFile(pictureFolder())},
                                {QStringLiteral("parentWindow"), QVariant::fromValue<QWindow*>(item->window())}});
  if (!dialog) {
    delete choice;
    co_return std::nullopt;
  }
  // From here the choice lives and dies with its dialog. If the picker goes first, its children
  // follow, and the end of the choice's PendingValue resumes the wait below with none; the guard
  // then finds the picker gone.
  choice->setParent(dialog);
  QMetaObject::invokeMethod(dialog, "open");
  std::optional<QString> path = co_await choice->pending().wait();
  guard.check();
  // The wait is resumed from within choose() or cancel(), so the choice is still running its own
  // method here; deletion has to wait for the event loop.
  dialog->deleteLater();
  co_return path;
}

QCoro::Task<std::optional<QByteArray>> AvatarPicker::crop(QImage image) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QQuickItem* item = screen();
  if (!item || !item->window()) co_return std::nullopt;
  // Without a parent until the page exists, hence the explicit delete when the page cannot be
  // made.
  auto* controller = new AvatarCropController;
  controller->setImage(std::move(image));
  QObject* page = createPart(QStringLiteral("AvatarCropPage.qml"),
                             {{QStringLiteral("controller"), QVariant::fromValue(controller)},
                              {QStringLiteral("parent"), QVariant::fromValue(item->window()->contentItem())}});
  if (!page) {
    delete controller;
    co_return std::nullopt;
  }
  // Goes with its page, after the page's bindings.
  controller->setParent(page);
  // Both signals answer the same wait. The first one resumes this coroutine; a later one finds no
  // wait and does nothing.
  connect(controller, &AvatarCropController::answered, this, [this](const QByteArray& bytes) { m_crop.answer(bytes); });
  connect(controller, &AvatarCropController::left, this, [this] { m_crop.answer(std::nullopt); });
  QMetaObject::invokeMethod(page, "open");
  std::optional<QByteArray> cropped = co_await m_crop.wait();
  guard.check();
  QMetaObject::invokeMethod(page, "close");
  page->deleteLater();
  co_return cropped;
}

}  // namespace diz::avatar

#include "moc_avatar_picker.cpp"  // NOLINT(bugprone-suspicious-include): moc output
