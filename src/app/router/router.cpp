/*
 * Turns a target address into a stack entry and announces the change. navigate() runs settle(),
 * which repeats the redirect until it lets a target stand, then entryFor() picks the page and its
 * properties, and apply() signals the view once m_stack is changed. App links met on the way are
 * queued after that. reevaluate() takes the same path for the top entry when the session notifies.
 * Failures in the redirect or the route lookup become an error page entry rather than reaching the
 * caller.
 */
#include "app/router/router.h"

#include "app/router/route_redirect.h"
#include "app/start/session_controller.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "base/diz_error.h"
#include "ui/navigation.h"

#include <QQmlEngine>
#include <QUrlQuery>

namespace diz::app {

namespace {

const QUrl kPlaceholder(QStringLiteral("qrc:/Vynora/App/qml/RoutePlaceholder.qml"));
const QUrl kErrorPage(QStringLiteral("qrc:/Vynora/App/qml/RouterErrorPage.qml"));

bool nativeSessionActive() { return backend::DizBackend::instance().graph().mirrorService().nativeSessionActive(); }

QString encodedPathOf(const QUrl& url) {
  const QString path = url.path(QUrl::FullyEncoded);
  return path.isEmpty() ? QStringLiteral("/") : path;
}

// The first value wins when a name repeats: "?a=1&a=2" gives a = 1.
QHash<QString, QString> queryOf(const QUrl& url) {
  QHash<QString, QString> query;
  const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
  for (const auto& [name, value] : items) {
    if (!query.contains(name)) query.insert(name, value);
  }
  return query;
}

// Lines come in key order, as QVariantMap sorts them; an absent optional query parameter is null
// and shows as a dash.
QStringList argumentLines(const QVariantMap& arguments) {
  QStringList lines;
  for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
    lines << it.key() + QStringLiteral(": ") + (it.value().isNull() ? QStringLiteral("—") : it.value().toString());
  }
  return lines;
}

QString errorText(const std::exception& error) {
  if (const auto* own = dynamic_cast<const DizError*>(&error)) return own->message();
  return QString::fromUtf8(error.what());
}

}  // namespace

Router::Router(RouteTable routes, RouterSlots inputs, QObject* parent)
    : QObject(parent), m_routes(std::move(routes)), m_slots(std::move(inputs)) {}

Router::~Router() { QObject::disconnect(m_notifier); }

Router& Router::instance() {
  static Router router{RouteTable(), RouterSlots()};
  return router;
}

Router* Router::create(QQmlEngine*, QJSEngine*) {
  Router* router = &instance();
  // Without this the QML engine would take ownership of what create() returns and delete an object
  // with static storage.
  QJSEngine::setObjectOwnership(router, QJSEngine::CppOwnership);
  return router;
}

void Router::configure(RouteTable routes, RouterSlots inputs) {
  m_routes = std::move(routes);
  m_slots = std::move(inputs);
  const bool hadEntries = !m_stack.isEmpty();
  m_stack.clear();
  // A stack that was already empty has not changed, so nothing is signalled.
  if (hadEntries) apply(StackChange::Reset);
}

void Router::reevaluateOn(SessionController& session) {
  // Dropping the old connection keeps one notice from running reevaluate() twice; on the first
  // call m_notifier is empty and disconnecting does nothing.
  QObject::disconnect(m_notifier);
  m_notifier = connect(&session, &SessionController::changed, this, &Router::reevaluate);
}

void Router::reset() {
  QObject::disconnect(m_notifier);
  configure({}, {});
}

void Router::go(const QString& target, const QVariant& extra) { navigate(Kind::Go, target, extra); }
void Router::push(const QString& target, const QVariant& extra) { navigate(Kind::Push, target, extra); }
void Router::replace(const QString& target, const QVariant& extra) { navigate(Kind::Replace, target, extra); }

void Router::pushPage(const QUrl& source, const QVariantMap& properties) {
  if (m_stack.isEmpty() || source.isEmpty()) return;
  RouteEntry entry;
  // Read before append(), which may move the list's storage and leave this reference dangling.
  // Taking over the target lets reevaluate() judge the page by the screen under it.
  const RouteEntry& below = m_stack.constLast();
  entry.location = below.location;
  entry.path = below.path;
  entry.target = below.target;
  entry.source = source;
  entry.properties = properties;
  m_stack.append(std::move(entry));
  apply(StackChange::Pushed);
}

bool Router::back() {
  if (m_stack.size() < 2) return false;
  m_stack.removeLast();
  apply(StackChange::Popped);
  return true;
}

void Router::reevaluate() {
  if (m_stack.isEmpty()) return;
  // The stored target is where the last redirect ended. If it still stands, the stack and its
  // screens stay untouched and no signal goes out; if, say, the session ended on
  // "/security/devices", it settles on "/login" and the whole stack is replaced.
  const Settled settled = settle(m_stack.constLast().target);
  if (!settled.redirected && settled.failure.isEmpty()) return;
  m_stack = {entryFor(settled, {})};
  apply(StackChange::Reset);
  queueAppLinks(settled);
}

bool Router::openExternal(const QUrl& url) const { return openExternalUrl(url, m_slots.launchUrl); }

QString Router::address(const QString& pattern, const QVariantMap& parameters, const QVariantMap& query) {
  return ui::Navigation::address(pattern, parameters, query);
}

void Router::answer(ui::Navigation& navigation) {
  connect(&navigation, &ui::Navigation::goRequested, this, &Router::go);
  connect(&navigation, &ui::Navigation::pushRequested, this, &Router::push);
  connect(&navigation, &ui::Navigation::replaceRequested, this, &Router::replace);
  connect(&navigation, &ui::Navigation::backRequested, this, &Router::back);
  connect(&navigation, &ui::Navigation::pushPageRequested, this, &Router::pushPage);
  // With navigation as context the connection ends when it is destroyed, so the captured reference
  // is not used afterwards. Each call connects anew, so a second one for the same object would
  // carry out its requests twice.
  connect(this, &Router::locationChanged, &navigation, [this, &navigation] { navigation.setDepth(depth()); });
  // locationChanged reports only later changes; the present depth has to be set here.
  navigation.setDepth(depth());
}

QVariantMap Router::screenPartAt(int index) const {
  if (index < 0 || index >= m_stack.size()) return {};
  const RouteEntry& entry = m_stack.at(index);
  return {{QStringLiteral("objectName"), QStringLiteral("routeScreen")},
          {QStringLiteral("source"), entry.source},
          {QStringLiteral("initialProperties"), entry.properties},
          {QStringLiteral("buildError"), entry.buildError}};
}

RouteEntry Router::resolve(const QString& target, const QVariant& extra) const {
  const Settled settled = settle(QUrl(target));
  return entryFor(settled, settled.redirected ? QVariant() : extra);
}

void Router::navigate(Kind kind, const QString& target, const QVariant& extra) {
  if (target.isEmpty()) return;
  const Settled settled = settle(QUrl(target));
  // A navigation sent elsewhere does not keep what it was meant to stack on.
  const Kind applied = settled.redirected ? Kind::Go : kind;
  // The extra object was meant for the requested screen, so a redirected target does not receive
  // it.
  RouteEntry entry = entryFor(settled, settled.redirected ? QVariant() : extra);
  // On an empty stack push and replace fall through to the reset branch and act like go().
  if (applied == Kind::Push && !m_stack.isEmpty()) {
    m_stack.append(std::move(entry));
    apply(StackChange::Pushed);
  } else if (applied == Kind::Replace && !m_stack.isEmpty()) {
    m_stack.last() = std::move(entry);
    apply(StackChange::Replaced);
  } else {
    m_stack = {std::move(entry)};
    apply(StackChange::Reset);
  }
  // After the stack: handing a link on may navigate at once (open its chat).
  queueAppLinks(settled);
}

void Router::queueAppLinks(const Settled& settled) const {
  if (settled.appLinks.isEmpty()) return;
  const auto queue = m_slots.queueAppLink;
  if (!queue) return;
  for (const QUrl& link : settled.appLinks) queue(link);
}

Router::Settled Router::settle(QUrl target) const {
  Settled settled;
  try {
    // Inputs are read anew for each hop. With kMaxRedirects at 8 up to nine targets are judged; if
    // the ninth is redirected too, the loop ends in the failure below.
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
      RedirectInputs inputs;
      inputs.target = target;
      inputs.location = canonicalPath(encodedPathOf(target));
      // Copies: a slot is never called through the member it lives in.
      if (const auto isAppLink = m_slots.isAppLink) inputs.appLink = isAppLink(target);
      if (const auto signedIn = m_slots.signedIn) {
        inputs.signedIn = signedIn();
      } else {
        inputs.signedIn = nativeSessionActive();
      }
      if (const auto limit = m_slots.deviceLimitReached) inputs.deviceLimitReached = limit();
      if (const auto onboarding = m_slots.onboardingDone) inputs.onboardingDone = onboarding();
      if (const auto held = m_slots.signUpHeld) inputs.signUpHeld = held();

      const RedirectDecision decision = routeRedirect(inputs);
      // Noted before target is overwritten, otherwise the link itself would be lost to the
      // redirect.
      if (decision.queueAppLink) settled.appLinks << target;
      if (!decision.redirectTo) {
        settled.target = target;
        return settled;
      }
      settled.redirected = true;
      target = QUrl(*decision.redirectTo);
    }
    settled.failure = QStringLiteral("Zu viele Weiterleitungen: ") + target.toString();
  } catch (const std::exception& error) {
    // Anything derived from std::exception that a slot or the backend throws ends here, and the
    // target being judged is kept with the failure.
    settled.failure = errorText(error);
  }
  settled.target = target;
  return settled;
}

RouteEntry Router::entryFor(const Settled& settled, const QVariant& extra) const {
  RouteEntry entry;
  entry.target = settled.target;
  entry.extra = extra;
  entry.path = canonicalPath(encodedPathOf(settled.target));
  const QString query = settled.target.query(QUrl::FullyEncoded);
  entry.location = query.isEmpty() ? entry.path : entry.path + QLatin1Char('?') + query;
  if (!settled.failure.isEmpty()) {
    entry.source = kErrorPage;
    entry.properties = {{QStringLiteral("errorText"), settled.failure}};
    return entry;
  }
  const std::optional<RouteTable::Match> match = m_routes.match(encodedPathOf(settled.target));
  if (!match) {
    entry.source = kErrorPage;
    entry.properties = {{QStringLiteral("errorText"), QStringLiteral("Keine Route für ") + entry.path}};
    return entry;
  }
  const RouteDefinition& route = *match->route;
  entry.pattern = route.pattern;
  entry.screen = route.screen;
  try {
    // On a RouteBuildError entry.arguments stays empty and buildError is set; the entry still gets
    // its source, so the stack change goes ahead as usual.
    entry.arguments = RouteTable::arguments(route, {match->pathParameters, queryOf(settled.target), extra});
  } catch (const RouteBuildError& error) {
    entry.buildError = error.message();
  }
  if (route.source.isEmpty()) {
    entry.source = kPlaceholder;
    entry.properties = {{QStringLiteral("routePattern"), route.pattern},
                        {QStringLiteral("screenName"), route.screen},
                        {QStringLiteral("routeArguments"), entry.arguments},
                        {QStringLiteral("argumentLines"), argumentLines(entry.arguments)}};
  } else {
    entry.source = route.source;
    entry.properties = entry.arguments;
  }
  return entry;
}

void Router::apply(StackChange change) {
  // Callers change m_stack first, and both fields are set before the signals, so a directly
  // connected slot reads the new state.
  ++m_revision;
  m_lastChange = change;
  emit stackChanged(change);
  emit locationChanged();
}

}  // namespace diz::app

#include "moc_router.cpp"  // NOLINT(bugprone-suspicious-include): moc output
