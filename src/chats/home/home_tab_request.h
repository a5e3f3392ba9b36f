#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace diz::home {

// The tab another screen asks the main screen to show (0 chats, 1 communities, 2 feed,
// 3 profile, 4 settings); the main screen takes it once and clears it. A change of the app's
// language builds every screen again: the tab the main screen showed is then asked for anew,
// so the rebuilt one shows it too.
class HomeTabRequest : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // -1 while nothing is asked.
  Q_PROPERTY(int requestedTab READ requestedTab NOTIFY changed)

 public:
  static constexpr int kTabCount = 5;

  // The composition root makes the app's one and hands it to the home screens and each engine;
  // not default-constructible, so that QML takes that one through create().
  explicit HomeTabRequest(QObject* parent);

  // The engine's singleton is the one its composition root handed it.
  static HomeTabRequest* create(QQmlEngine* engine, QJSEngine* script);

  int requestedTab() const { return m_requested.value_or(-1); }
  // An index outside the tabs is ignored.
  Q_INVOKABLE void request(int tab);
  // The asked tab, and the request cleared.
  std::optional<int> take();
  // The tab the main screen of `shower` shows now; forget ends that when it goes.
  void remember(const QObject* shower, int tab);
  void forget(const QObject* shower);

 signals:
  void changed();

 private:
  std::optional<int> m_requested;
  const QObject* m_shower = nullptr;
  int m_shown = 0;
};

}  // namespace diz::home
