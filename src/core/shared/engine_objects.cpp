#include "shared/engine_objects.h"

#include <QByteArray>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

namespace diz::shared {

namespace {

// A dynamic property of the engine per class; the engine holds only a guarded pointer.
QByteArray engineSlotName(const QMetaObject& type) { return QByteArrayLiteral("_vynora_") + type.className(); }

}  // namespace

void provideToEngine(QQmlEngine& engine, QObject& object) {
  engine.setProperty(engineSlotName(*object.metaObject()).constData(), QVariant::fromValue(QPointer<QObject>(&object)));
}

QObject* providedToEngine(const QQmlEngine* engine, const QMetaObject& type) {
  if (!engine) return nullptr;
  return engine->property(engineSlotName(type).constData()).value<QPointer<QObject>>().data();
}

QObject* engineSingleton(QJSEngine* engine, const QMetaObject& type) {
  QObject* object = providedToEngine(qobject_cast<QQmlEngine*>(engine), type);
  if (!object) {
    // Said loudly: QML finds the singleton empty, and every test of a screen fails on the line.
    qWarning("%s was not handed to this engine: prepare it with the app's parts", type.className());
    return nullptr;
  }
  QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
  return object;
}

}  // namespace diz::shared
