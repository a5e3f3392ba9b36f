#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.
#include "backend/base/lifetime_token.h"
#include "people/avatar/pending_value.h"
#include "people/avatar/pick_and_crop_avatar.h"

class QQuickItem;

namespace diz::avatar {

// The answer of the file dialog a picker opens.
class AvatarFileChoice : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by AvatarPicker")

 public:
  using QObject::QObject;

  Q_INVOKABLE void choose(const QUrl& file);
  Q_INVOKABLE void cancel();
  PendingValue<QString>& pending() { return m_pending; }

 private:
  PendingValue<QString> m_pending;
};

// What a screen declares to let the user set a picture: pick() opens the file dialog for images,
// then the crop screen over the window; `picked` brings the cropped picture, its type
// ("image/png" or "image/jpeg") and its temporary copy (empty when it could not be written),
// `cancelled` that nothing came of it. Nothing comes once the screen is gone or no longer shown.
class AvatarPicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

 public:
  // The steps a picker takes; empty members are the app's dialogs. Tests play them.
  using StepsSource = std::function<AvatarPickSteps(AvatarPicker& picker)>;

  explicit AvatarPicker(QObject* parent = nullptr);
  ~AvatarPicker() override;

  bool busy() const { return m_busy; }
  // Does nothing while a pick is under way.
  Q_INVOKABLE void pick();

  static void setStepsSource(StepsSource source);

 signals:
  void picked(QByteArray bytes, QString mimeType, QString path);
  void cancelled();
  void busyChanged();

 private:
  QCoro::Task<void> run(AvatarPickSteps steps);
  QCoro::Task<std::optional<QString>> chooseFile();
  QCoro::Task<std::optional<QByteArray>> crop(QImage image);
  // The screen the picker is declared in.
  QQuickItem* screen() const;
  bool screenShown() const;
  QObject* createPart(const QString& file, const QVariantMap& properties);
  void setBusy(bool busy);

  bool m_busy = false;
  PendingValue<QByteArray> m_crop;
  // Last, so it is gone first: a wait that the members' end resumes finds the picker gone.
  backend::LifetimeToken m_lifetime{"AvatarPicker"};
};

}  // namespace diz::avatar
