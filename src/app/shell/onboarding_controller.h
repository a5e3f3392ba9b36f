#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <functional>

namespace diz::app {

class AppSettingsController;

// The five welcome slides shown once after the first sign-in: which page shows, its button and
// the finish that records them as seen.
class OnboardingController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the shell for the welcome screen")
  // Each page: "icon" (a code point of the icon font), "title", "body", in the current language.
  Q_PROPERTY(QVariantList pages READ pages CONSTANT)
  Q_PROPERTY(int pageCount READ pageCount CONSTANT)
  Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
  Q_PROPERTY(bool lastPage READ lastPage NOTIFY indexChanged)
  Q_PROPERTY(QString buttonText READ buttonText NOTIFY indexChanged)

 public:
  static constexpr int kPageCount = 5;
  using Navigate = std::function<void(const QString& path)>;

  OnboardingController(AppSettingsController* settings, Navigate go, QObject* parent = nullptr);

  QVariantList pages() const;
  int pageCount() const { return kPageCount; }
  int index() const { return m_index; }
  void setIndex(int index);
  bool lastPage() const { return m_index == kPageCount - 1; }
  QString buttonText() const;

  // "Weiter" shows the next page; "Los geht's" records the slides as seen and goes home.
  Q_INVOKABLE void press();

 signals:
  void indexChanged();

 private:
  QCoro::Task<void> finish();

  QPointer<AppSettingsController> m_settings;
  Navigate m_go;
  int m_index = 0;
  backend::LifetimeToken m_lifetime{"OnboardingController"};
};

}  // namespace diz::app
