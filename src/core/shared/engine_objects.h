#pragma once

#include <QObject>

class QJSEngine;
class QQmlEngine;

namespace diz::shared {

// The objects the composition root made for an engine that QML reaches as singletons (the theme,
// the password prompt, ...): the root hands each one to the engine before it loads, and the
// singleton's create() takes it back. They stay the root's, which keeps them longer than the
// engine; QML never owns them.
void provideToEngine(QQmlEngine& engine, QObject& object);
// The object of that class the engine was handed, or null.
QObject* providedToEngine(const QQmlEngine* engine, const QMetaObject& type);

template <class T>
T* providedTo(const QQmlEngine* engine) {
  return static_cast<T*>(providedToEngine(engine, T::staticMetaObject));
}

// For a singleton's create(): the engine's object, kept in C++ ownership; null, with a warning,
// when the composition root handed the engine none.
QObject* engineSingleton(QJSEngine* engine, const QMetaObject& type);

template <class T>
T* engineSingletonOf(QJSEngine* engine) {
  return static_cast<T*>(engineSingleton(engine, T::staticMetaObject));
}

}  // namespace diz::shared
