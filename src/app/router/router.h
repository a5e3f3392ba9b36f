#pragma once

#include "app/router/external_links.h"
#include "app/router/route_table.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QJSEngine;
class QQmlEngine;

namespace diz::ui {
class Navigation;
}

namespace diz::app {

class SessionController;

// What the redirect reads and where its app links and outside addresses go; an empty slot
// gives the default named beside it.
struct RouterSlots {
  // Empty: the installed backend's native session (the backend's state error without one).
  std::function<bool()> signedIn;
  // Empty: false.
  std::function<bool()> deviceLimitReached;
  // Empty: false.
  std::function<bool()> onboardingDone;
  // Whether a sign-up's recovery code is shown (RedirectInputs::signUpHeld); empty: false.
  std::function<bool()> signUpHeld;
  // Whether an address is one of the app's links; empty: none is.
  std::function<bool(const QUrl&)> isAppLink;
  // Takes a recognised app link into the deep-link handling's queue; empty: dropped.
  std::function<void(const QUrl&)> queueAppLink;
  // Empty: the app's one opener (shared::openExternally).
  UrlLauncher launchUrl;
};

// One screen on the navigation stack.
struct RouteEntry {
  // The address as navigated: the canonical path and the query.
  QString location;
  QString path;
  // The matching route; empty when none matched or the redirect failed.
  QString pattern;
  QString screen;
  QVariantMap arguments;
  // What the view loads, and its initial properties.
  QUrl source;
  QVariantMap properties;
  // The screen cannot be built from what it was handed: the view shows the inline error box.
  QString buildError;
  // The target after the redirect, kept for evaluating it again.
  QUrl target;
  QVariant extra;
};

// The app's one navigation owner: the route table, the redirect and the stack that the view
// (RouterView.qml) shows. Every navigation passes the redirect, and the redirect runs again for
// the current location whenever the session controller notifies; a navigation the redirect
// sends elsewhere replaces the whole stack with where it ended.
class Router : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString currentPath READ currentPath NOTIFY locationChanged)
  Q_PROPERTY(QString currentLocation READ currentLocation NOTIFY locationChanged)
  Q_PROPERTY(int depth READ depth NOTIFY locationChanged)
  // Counts the stack's changes; the view follows each by lastChange.
  Q_PROPERTY(int revision READ revision NOTIFY locationChanged)
  Q_PROPERTY(diz::app::Router::StackChange lastChange READ lastChange NOTIFY locationChanged)

 public:
  enum class StackChange { Reset, Pushed, Popped, Replaced };
  Q_ENUM(StackChange)

  // More than the rules ever need (they settle within two); a loop ends at the error page.
  static constexpr int kMaxRedirects = 8;

  // Not default-constructible, so that QML takes instance() through create() instead of
  // making a router of its own.
  Router(RouteTable routes, RouterSlots inputs, QObject* parent = nullptr);
  ~Router() override;

  // The app's router, one per process; QML's singleton is this one.
  static Router& instance();
  static Router* create(QQmlEngine* engine, QJSEngine* script);

  // Starts over with these routes and inputs; the stack is emptied.
  void configure(RouteTable routes, RouterSlots inputs);
  // The redirect runs again on every notice of the session; replaces an earlier notifier.
  void reevaluateOn(SessionController& session);
  // No notifier, no routes, an empty stack.
  void reset();
  // Carries out the navigation's requests and tells it the stack's depth, while both live.
  void answer(ui::Navigation& navigation);

  // Replaces the stack with the target.
  Q_INVOKABLE void go(const QString& target, const QVariant& extra = {});
  // Puts the target on top of the current screen.
  Q_INVOKABLE void push(const QString& target, const QVariant& extra = {});
  // Puts the target in place of the current screen.
  Q_INVOKABLE void replace(const QString& target, const QVariant& extra = {});
  // Puts a page without a route path on top of the current screen; it keeps the current
  // location, so the redirect judges the stack as before. Ignored on an empty stack.
  void pushPage(const QUrl& source, const QVariantMap& properties);
  // Back to the screen below; false when the current one is the last.
  Q_INVOKABLE bool back();
  Q_INVOKABLE bool canGoBack() const { return m_stack.size() > 1; }
  // Runs the redirect for the current location again.
  Q_INVOKABLE void reevaluate();
  // An address outside the app, through openExternalUrl.
  Q_INVOKABLE bool openExternal(const QUrl& url) const;
  // An address built from a pattern, its parameters (percent-encoded into their segments) and
  // the query; empty when a parameter of the pattern is missing or empty.
  Q_INVOKABLE static QString address(const QString& pattern, const QVariantMap& parameters,
                                     const QVariantMap& query = {});

  // The properties of the view's screen part (a GuardedLoader) for an entry of the stack.
  Q_INVOKABLE QVariantMap screenPartAt(int index) const;

  QString currentPath() const { return m_stack.isEmpty() ? QString() : m_stack.constLast().path; }
  QString currentLocation() const { return m_stack.isEmpty() ? QString() : m_stack.constLast().location; }
  int depth() const { return static_cast<int>(m_stack.size()); }
  int revision() const { return m_revision; }
  StackChange lastChange() const { return m_lastChange; }
  const QList<RouteEntry>& stack() const { return m_stack; }
  const RouteTable& routes() const { return m_routes; }

  // The entry a target opens after the redirect, without changing the stack or queueing a link.
  RouteEntry resolve(const QString& target, const QVariant& extra = {}) const;

 signals:
  void locationChanged();
  void stackChanged(diz::app::Router::StackChange change);

 private:
  struct Settled {
    QUrl target;
    bool redirected = false;
    QString failure;
    // App links met on the way, handed to the queue once the stack shows where they led.
    QList<QUrl> appLinks;
  };
  enum class Kind { Go, Push, Replace };

  void navigate(Kind kind, const QString& target, const QVariant& extra);
  Settled settle(QUrl target) const;
  RouteEntry entryFor(const Settled& settled, const QVariant& extra) const;
  void apply(StackChange change);
  void queueAppLinks(const Settled& settled) const;

  RouteTable m_routes;
  RouterSlots m_slots;
  QList<RouteEntry> m_stack;
  int m_revision = 0;
  StackChange m_lastChange = StackChange::Reset;
  QMetaObject::Connection m_notifier;
};

}  // namespace diz::app
