// What a user does to a screen, done through its window: a click at an item's centre as the
// window delivers it, keys to the window. A click fails when the item a press at that point
// reaches is not the one meant (a view above it, a disabled or hidden button, a point outside the
// window), so a test cannot press what a user could not.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace diz::testing {

namespace window_input_detail {

inline bool inheritsClass(const QObject* object, const char* className) {
  for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
    if (qstrcmp(meta->className(), className) == 0) return true;
  }
  return false;
}

// The class the item is made of in C++, past the types QML declares on top of it (their meta
// objects are built at run time, without a static call table of their own).
inline const char* cppClassName(const QObject* object) {
  const QMetaObject* meta = object->metaObject();
  while (meta->superClass() && meta->d.static_metacall == nullptr) meta = meta->superClass();
  return meta->className();
}

// A handler makes its plain item accept every button; such an item takes a press only through
// its handlers.
inline bool plainWithHandlers(const QQuickItem* item) {
  return qstrcmp(cppClassName(item), "QQuickItem") == 0 &&
         std::any_of(item->children().cbegin(), item->children().cend(),
                     [](const QObject* child) { return inheritsClass(child, "QQuickPointerHandler"); });
}

// Whether one of the item's pointer handlers that react to a press (taps; not hover, wheel, drags
// or points) takes a press of the button.
inline bool handlerTakesPress(const QQuickItem* item, Qt::MouseButton button) {
  for (const QObject* child : item->children()) {
    if (!inheritsClass(child, "QQuickPointerHandler")) continue;
    if (inheritsClass(child, "QQuickHoverHandler") || inheritsClass(child, "QQuickWheelHandler") ||
        inheritsClass(child, "QQuickDragHandler") || inheritsClass(child, "QQuickPointHandler")) {
      continue;
    }
    if (!child->property("enabled").toBool()) continue;
    const QVariant buttons = child->property("acceptedButtons");
    if (!buttons.isValid() || (buttons.toInt() & button)) return true;
  }
  return false;
}

// Whether a press of the button is taken at the item: the item takes that button, or one of its
// pointer handlers that react to a press does; it may only watch it (see stopsPress). Once a
// handler above took the press, the items below see it only through their handlers: the handler
// accepted it, even one that grabs only passively, so no item's own press handling (a text's
// link, a button, a mouse area) gets it.
inline bool takesPress(const QQuickItem* item, Qt::MouseButton button, bool handlersOnly = false) {
  if (!handlersOnly && !plainWithHandlers(item) && (item->acceptedMouseButtons() & button)) return true;
  return handlerTakesPress(item, button);
}

// The popups' layer above the content: it takes a press itself only while a modal popup dims
// the screen (its dimmer is one of its children that is no popup).
inline bool overlayBlocks(const QQuickItem* overlay) {
  const QList<QQuickItem*> children = overlay->childItems();
  return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem* child) {
    return child->isVisible() && !inheritsClass(child, "QQuickPopupItem");
  });
}

// Whether the press, once at the item, goes no further: all that takes it there only watches
// it (a tap handler that waits for the drag threshold holds a passive grab, and the press goes on
// to the handlers of the items below).
inline bool stopsPress(const QQuickItem* item, Qt::MouseButton button, bool handlersOnly) {
  if (!handlersOnly && !plainWithHandlers(item) && (item->acceptedMouseButtons() & button)) return true;
  for (const QObject* child : item->children()) {
    if (!inheritsClass(child, "QQuickPointerHandler") || !child->property("enabled").toBool()) continue;
    const QVariant buttons = child->property("acceptedButtons");
    if (buttons.isValid() && !(buttons.toInt() & button)) continue;
    const QVariant policy = child->property("gesturePolicy");
    // TapHandler.DragThreshold, the default, grabs passively.
    if (inheritsClass(child, "QQuickTapHandler") && policy.isValid() && policy.toInt() == 0) continue;
    if (inheritsClass(child, "QQuickHoverHandler") || inheritsClass(child, "QQuickWheelHandler") ||
        inheritsClass(child, "QQuickDragHandler") || inheritsClass(child, "QQuickPointHandler")) {
      continue;
    }
    return true;
  }
  return false;
}

inline bool textWithoutLinkAt(QQuickItem* item, const QPointF& local) {
  if (!inheritsClass(item, "QQuickText")) return false;
  QString link;
  QMetaObject::invokeMethod(item, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, local.x()),
                            Q_ARG(qreal, local.y()));
  return link.isEmpty();
}

// The items a press at the point reaches, topmost first, up to the one that stops it; whether
// one stopped it. `handlersOnly` turns on once a handler took the press.
inline bool pressPath(QQuickItem* item, const QPointF& scenePoint, Qt::MouseButton button, QList<QQuickItem*>& path,
                      bool& handlersOnly) {
  if (!item->isVisible() || !item->isEnabled()) return false;
  const QPointF local = item->mapFromScene(scenePoint);
  if (item->clip() && !item->contains(local)) return false;
  QList<QQuickItem*> children = item->childItems();
  std::stable_sort(children.begin(), children.end(),
                   [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    if (pressPath(*it, scenePoint, button, path, handlersOnly)) return true;
  }
  if (!item->contains(local)) return false;
  if (inheritsClass(item, "QQuickOverlay")) {
    if (!overlayBlocks(item)) return false;
    path.append(item);
    return true;
  }
  // A text takes a press itself only on a link; elsewhere it lets the press pass.
  const bool ownIgnored = handlersOnly || textWithoutLinkAt(item, local);
  if (!takesPress(item, button, ownIgnored)) return false;
  path.append(item);
  if (stopsPress(item, button, ownIgnored)) return true;
  if (handlerTakesPress(item, button)) handlersOnly = true;
  return false;
}

// What around the item is still moving in: a page view in its transition, or a popup (a dialog,
// a sheet, a menu) that has not fully opened yet. Either lets no press through until it stands,
// as a user sees the page or the dialog settle first.
inline const QQuickItem* movingAround(const QQuickItem* item) {
  for (const QQuickItem* around = item; around; around = around->parentItem()) {
    if (inheritsClass(around, "QQuickStackView") && around->property("busy").toBool()) return around;
    if (inheritsClass(around, "QQuickPopupItem") && around->parent()) {
      const QVariant opened = around->parent()->property("opened");
      if (opened.isValid() && !opened.toBool()) return around;
    }
  }
  return nullptr;
}

inline QString nameOf(const QQuickItem* item) {
  if (!item) return QStringLiteral("nothing");
  const QString name = item->objectName();
  return QString::fromLatin1(item->metaObject()->className()) +
         (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

}  // namespace window_input_detail

// The item a press of the button at the point of the window's scene reaches first, or null.
inline QQuickItem* itemTakingPress(QQuickWindow* window, const QPointF& scenePoint,
                                   Qt::MouseButton button = Qt::LeftButton) {
  QQuickItem* root = window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem();
  QList<QQuickItem*> path;
  bool handlersOnly = false;
  window_input_detail::pressPath(root, scenePoint, button, path, handlersOnly);
  return path.value(0);
}

// The items a press of the button at the point of the window's scene reaches, topmost first: the
// ones that only watch it (passive tap handlers), then the one that takes it.
inline QList<QQuickItem*> itemsReachedByPress(QQuickWindow* window, const QPointF& scenePoint,
                                              Qt::MouseButton button = Qt::LeftButton) {
  QQuickItem* root = window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem();
  QList<QQuickItem*> path;
  bool handlersOnly = false;
  window_input_detail::pressPath(root, scenePoint, button, path, handlersOnly);
  return path;
}

// Whether a press that reaches `hit` is one on `meant`: the item itself or a part of it, or, for
// an item that takes no press (a label on a card), the nearest one around it that does.
inline bool pressReaches(const QQuickItem* meant, const QQuickItem* hit, Qt::MouseButton button) {
  if (!hit) return false;
  if (hit == meant || meant->isAncestorOf(hit)) return true;
  if (window_input_detail::takesPress(meant, button)) return false;
  for (const QQuickItem* around = meant->parentItem(); around; around = around->parentItem()) {
    if (window_input_detail::takesPress(around, button)) return around == hit;
  }
  return false;
}
// The same over every item the press reaches.
inline bool pressReaches(const QQuickItem* meant, const QList<QQuickItem*>& reached, Qt::MouseButton button) {
  return std::any_of(reached.cbegin(), reached.cend(),
                     [&](const QQuickItem* hit) { return pressReaches(meant, hit, button); });
}

// The point of the item (its centre unless `at`, in the item's own coordinates) in the window's
// scene once the item stands still, shows and takes presses there, and nothing around it is still
// moving in (a page view in its transition, a popup not yet open, which let no press through); a
// failure that names what a press would reach instead.
inline ::testing::AssertionResult pointToPress(QQuickWindow* window, QQuickItem* item, Qt::MouseButton button,
                                               int timeoutMs, QPointF& centre,
                                               std::optional<QPointF> at = std::nullopt) {
  if (!window) return ::testing::AssertionFailure() << "no window to click in";
  if (!item) return ::testing::AssertionFailure() << "no item to click";
  QPointF last(-1e9, -1e9);
  QQuickItem* hit = nullptr;
  QString hitName = window_input_detail::nameOf(nullptr);
  const QQuickItem* moving = nullptr;
  const QRectF windowArea(0, 0, window->width(), window->height());
  // Still: at the same place over a few frames' time, so an item that a list, a scroll or a
  // layout moves frame by frame is not taken for still between two of its frames.
  constexpr qint64 kStillForMs = 60;
  QElapsedTimer since;
  since.start();
  // The item may go while the test waits for it (a list that builds its rows anew).
  const QPointer<QQuickItem> meant(item);
  const bool ready = QTest::qWaitFor(
      [&] {
        if (!meant) return true;
        if (item->window() != window || !item->isVisible() || !item->isEnabled()) return false;
        moving = window_input_detail::movingAround(item);
        if (moving) return false;
        centre = item->mapToScene(at.value_or(QPointF(item->width() / 2, item->height() / 2)));
        if (centre != last) since.restart();
        const bool still = centre == last && since.elapsed() >= kStillForMs;
        last = centre;
        const QList<QQuickItem*> reached = itemsReachedByPress(window, centre, button);
        hit = reached.value(reached.size() - 1);
        hitName = window_input_detail::nameOf(hit);
        return still && windowArea.contains(centre) && pressReaches(item, reached, button);
      },
      timeoutMs);
  if (!meant) return ::testing::AssertionFailure() << "the item to click went before it could be pressed";
  if (!ready) {
    return ::testing::AssertionFailure() << "a click on " << window_input_detail::nameOf(item).toStdString()
                                         << (item->isVisible() ? "" : " (hidden)")
                                         << (item->isEnabled() ? "" : " (disabled)") << " at (" << centre.x() << ", "
                                         << centre.y() << ") would reach " << hitName.toStdString()
                                         << (moving ? " (what it lies on is still moving in)" : "");
  }
  return ::testing::AssertionSuccess();
}

namespace window_input_detail {

inline ::testing::AssertionResult clickAt(QQuickWindow* window, QQuickItem* item, Qt::MouseButton button, int timeoutMs,
                                          std::optional<QPointF> at) {
  QPointF point;
  ::testing::AssertionResult ready = pointToPress(window, item, button, timeoutMs, point, at);
  if (!ready) return ready;
  QTest::mouseClick(window, button, Qt::NoModifier, point.toPoint());
  return ::testing::AssertionSuccess();
}

}  // namespace window_input_detail

// A click with the button at the item's centre, through the window, once a press there reaches
// the item (see pointToPress).
inline ::testing::AssertionResult clickThrough(QQuickWindow* window, QQuickItem* item,
                                               Qt::MouseButton button = Qt::LeftButton, int timeoutMs = 5000) {
  return window_input_detail::clickAt(window, item, button, timeoutMs, std::nullopt);
}

// A click with the button at a point of the item (in its own coordinates: a link inside a text),
// through the window, once a press there reaches the item.
inline ::testing::AssertionResult clickThroughAt(QQuickWindow* window, QQuickItem* item, const QPointF& at,
                                                 Qt::MouseButton button = Qt::LeftButton, int timeoutMs = 5000) {
  return window_input_detail::clickAt(window, item, button, timeoutMs, at);
}

// A drag with the left button from a point of the item (its centre unless `at`, in the item's own
// coordinates) by `by`, through the window: pressed once a press there reaches the item, moved in
// `steps` even steps as a hand moves, then let go.
inline ::testing::AssertionResult dragThrough(QQuickWindow* window, QQuickItem* item, const QPointF& by,
                                              std::optional<QPointF> at = std::nullopt, int steps = 12,
                                              int timeoutMs = 5000) {
  QPointF from;
  ::testing::AssertionResult ready = pointToPress(window, item, Qt::LeftButton, timeoutMs, from, at);
  if (!ready) return ready;
  const QPoint start = from.toPoint();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
  for (int step = 1; step <= steps; ++step) {
    QTest::mouseMove(window, start + QPointF(by * step / steps).toPoint());
  }
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + by.toPoint());
  return ::testing::AssertionSuccess();
}

// A drag from near the item's end towards its start across its whole width, as a finger swipes
// a row away, once a press there reaches the item.
inline ::testing::AssertionResult swipeToStart(QQuickWindow* window, QQuickItem* item, int timeoutMs = 5000) {
  QPointF centre;
  ::testing::AssertionResult ready = pointToPress(window, item, Qt::LeftButton, timeoutMs, centre);
  if (!ready) return ready;
  const QPointF start = item->mapToScene(QPointF(item->width() - 10, item->height() / 2));
  QTest::mousePress(window, Qt::LeftButton, {}, start.toPoint());
  for (int step = 1; step <= 12; ++step) {
    QTest::mouseMove(window, (start - QPointF(step * item->width() / 12, 0)).toPoint(), 10);
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, (start - QPointF(item->width(), 0)).toPoint(), 10);
  return ::testing::AssertionSuccess();
}

// The pointer moved onto the item's centre through the window (a hover), once a press there would
// reach the item (see pointToPress).
inline ::testing::AssertionResult hoverThrough(QQuickWindow* window, QQuickItem* item, int timeoutMs = 5000) {
  QPointF point;
  ::testing::AssertionResult ready = pointToPress(window, item, Qt::LeftButton, timeoutMs, point);
  if (!ready) return ready;
  QTest::mouseMove(window, point.toPoint());
  return ::testing::AssertionSuccess();
}

// The texts of the tool tips the window shows now; the app's snack bar, a tool tip as well, is
// left out.
inline QStringList shownToolTips(QQuickWindow* window) {
  QStringList texts;
  if (!window) return texts;
  QList<const QObject*> seen;
  QList<QQuickItem*> open{window->contentItem()};
  while (!open.isEmpty()) {
    QQuickItem* item = open.takeLast();
    // The tip's own items (its frame, its text) belong to it as well: each tip counts once.
    const QObject* popup = item->parent();
    if (item->isVisible() && popup && !seen.contains(popup) &&
        window_input_detail::inheritsClass(popup, "QQuickToolTip") &&
        popup->objectName() != QStringLiteral("snackBar")) {
      seen.append(popup);
      texts.append(popup->property("text").toString());
    }
    open.append(item->childItems());
  }
  return texts;
}

namespace window_input_detail {

// One notch of the mouse wheel at the scene point, then the view left to settle. Each notch later
// than the one before: the window leaves a notch of the same time unhandled.
inline void wheelNotch(QQuickWindow* window, const QQuickItem* view, const QPointF& at, const QPoint& delta) {
  QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  static ulong wheelTime = 0;
  wheelTime += 100;
  wheel.setTimestamp(wheelTime);
  QGuiApplication::sendEvent(window, &wheel);
  static_cast<void>(QTest::qWaitFor([&] { return !view->property("moving").toBool(); }, 2000));
}

// The item's page standing and its popup open (see movingAround): a page that slides in carries
// its items along, and a wheel turned then chases an item that is not yet where it stays. A user
// scrolls what stands still. Answers whether the item is still there.
inline bool standsStill(const QQuickItem* item) {
  const QPointer<const QQuickItem> kept(item);
  static_cast<void>(QTest::qWaitFor([&] { return !kept || !movingAround(kept); }, 5000));
  return !kept.isNull();
}
}  // namespace window_input_detail

// The item brought into the window as a user's wheel brings it, once what is around it stands:
// notches over the scrolling view around it (the innermost one whose shown part misses the item's
// centre first) until the centre lies inside every view around it and inside the window; a failure
// when no notch moves it there.
inline ::testing::AssertionResult scrollIntoView(QQuickWindow* window, QQuickItem* item, int maxNotches = 400) {
  if (!window || !item) return ::testing::AssertionFailure() << "no window or item to scroll to";
  if (!window_input_detail::standsStill(item))
    return ::testing::AssertionFailure() << "the item went while its page moved";
  const QRectF windowArea(0, 0, window->width(), window->height());
  for (int notch = 0; notch <= maxNotches; ++notch) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QQuickItem* view = nullptr;
    QRectF shown;
    for (QQuickItem* around = item->parentItem(); around; around = around->parentItem()) {
      if (!window_input_detail::inheritsClass(around, "QQuickFlickable")) continue;
      const QRectF part = around->mapRectToScene(QRectF(0, 0, around->width(), around->height())) & windowArea;
      if (part.contains(centre)) continue;
      view = around;
      shown = part;
      break;
    }
    if (!view) {
      if (windowArea.contains(centre)) return ::testing::AssertionSuccess();
      break;
    }
    if (notch == maxNotches || shown.isEmpty()) break;
    const bool vertical = centre.y() < shown.top() || centre.y() > shown.bottom();
    const int step = (vertical ? centre.y() > shown.bottom() : centre.x() > shown.right()) ? -120 : 120;
    window_input_detail::wheelNotch(window, view, shown.center(), vertical ? QPoint(0, step) : QPoint(step, 0));
  }
  return ::testing::AssertionFailure() << "the wheel does not bring " << window_input_detail::nameOf(item).toStdString()
                                       << " into the window";
}

// The wheel turned notch by notch over the middle of `view` (towards its end) until `found`
// answers yes: for a row a list builds only once it is scrolled near.
template <typename Found>
::testing::AssertionResult wheelUntil(QQuickWindow* window, QQuickItem* view, Found found, int maxNotches = 400) {
  for (int notch = 0; notch <= maxNotches; ++notch) {
    if (found()) return ::testing::AssertionSuccess();
    window_input_detail::wheelNotch(window, view, view->mapToScene(QPointF(view->width() / 2, view->height() / 2)),
                                    QPoint(0, -120));
  }
  return ::testing::AssertionFailure() << "the wheel over " << window_input_detail::nameOf(view).toStdString()
                                       << " never brought what was sought";
}

// A long press at the item's centre (or at `at`, in the item's own coordinates), through the
// window: the button held until `done` answers yes (what the hold opens has come), then let go.
template <typename Done>
::testing::AssertionResult holdThrough(QQuickWindow* window, QQuickItem* item, Done done, int timeoutMs = 5000,
                                       std::optional<QPointF> at = std::nullopt) {
  QPointF centre;
  ::testing::AssertionResult ready = pointToPress(window, item, Qt::LeftButton, timeoutMs, centre, at);
  if (!ready) return ready;
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  const bool came = QTest::qWaitFor(done, timeoutMs);
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  if (!came) {
    return ::testing::AssertionFailure() << "a long press on " << window_input_detail::nameOf(item).toStdString()
                                         << " opened nothing";
  }
  return ::testing::AssertionSuccess();
}

// A key pressed and released in the window: it goes where the window's focus is.
inline void pressKey(QQuickWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window, key, modifiers);
}

// The text typed key by key into what has the window's focus: an ASCII character as its key, any
// other one (an umlaut, a quotation mark) as the text of a key, as a keyboard layout sends it.
inline void typeKeys(QQuickWindow* window, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(window, c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

// The keyboard user's way into an item: Tab pressed until it has the focus, at most `maxPresses`
// times; fails when the chain of Tab stops never reaches it.
inline ::testing::AssertionResult tabInto(QQuickWindow* window, QQuickItem* item, int maxPresses = 40) {
  for (int pressed = 0; pressed <= maxPresses; ++pressed) {
    if (item->hasActiveFocus()) return ::testing::AssertionSuccess();
    QTest::keyClick(window, Qt::Key_Tab);
  }
  return ::testing::AssertionFailure() << window_input_detail::nameOf(item).toStdString() << " is not reached by "
                                       << maxPresses << " presses of Tab";
}

// The field clicked, its text selected and replaced by the text typed key by key.
inline ::testing::AssertionResult typeThrough(QQuickWindow* window, QQuickItem* field, const QString& text) {
  ::testing::AssertionResult clicked = clickThrough(window, field);
  if (!clicked) return clicked;
  if (!QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000)) {
    return ::testing::AssertionFailure() << window_input_detail::nameOf(field).toStdString()
                                         << " did not take the focus on a click";
  }
  QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
  typeKeys(window, text);
  return ::testing::AssertionSuccess();
}

}  // namespace diz::testing
