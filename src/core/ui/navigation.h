#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

class QJSEngine;
class QQmlEngine;

namespace diz::ui {

// A screen's wish to go somewhere, which the app's router carries out: the features ask here
// and never reach the router. The composition root builds one for each QML engine, attaches it
// and answers its requests; QML's singleton is the one attached to its engine. The router
// reports back how deep its stack is, so that a screen can offer the way back.
class Navigation : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

 public:
  // Not default-constructible, so that QML takes the attached one through create() instead of
  // making one of its own.
  explicit Navigation(QObject* parent);

  // The engine's navigation from now on; it must live as long as the engine (a child of it).
  static void attach(QQmlEngine& engine, Navigation* navigation);
  // The one attached to the engine; without one, a warning and a navigation nobody answers.
  static Navigation* create(QQmlEngine* engine, QJSEngine* script);
  // The navigation of the engine that built the object (a screen or its controller); null for
  // an object of no engine or of one without a navigation.
  static Navigation* of(const QObject* object);

  // Replaces the stack with the target.
  Q_INVOKABLE void go(const QString& target, const QVariant& extra = {});
  // Puts the target on top of the current screen.
  Q_INVOKABLE void push(const QString& target, const QVariant& extra = {});
  // Puts the target in place of the current screen.
  Q_INVOKABLE void replace(const QString& target, const QVariant& extra = {});
  // Puts a page that has no route path on top of the current screen: its QML file and its
  // initial properties (a plugin's screen).
  Q_INVOKABLE void pushPage(const QUrl& source, const QVariantMap& properties = {});
  // Back to the screen below; false when the current one is the last.
  Q_INVOKABLE bool back();
  Q_INVOKABLE bool canGoBack() const { return m_depth > 1; }

  // An address built from a pattern, its parameters (percent-encoded into their segments) and
  // the query; empty when a parameter of the pattern is missing or empty.
  Q_INVOKABLE static QString address(const QString& pattern, const QVariantMap& parameters,
                                     const QVariantMap& query = {});

  int depth() const { return m_depth; }
  // The answering side: the screens on its stack now.
  void setDepth(int depth);

 signals:
  void goRequested(const QString& target, const QVariant& extra);
  void pushRequested(const QString& target, const QVariant& extra);
  void replaceRequested(const QString& target, const QVariant& extra);
  void pushPageRequested(const QUrl& source, const QVariantMap& properties);
  void backRequested();
  void depthChanged();

 private:
  int m_depth = 0;
};

// The path's segments as they were sent, split at every "/" after the leading one.
QStringList encodedSegments(const QString& encodedPath);
// A path segment for an address: the text percent-encoded, "/" and "?" included.
QString encodePathSegment(const QString& text);

}  // namespace diz::ui
