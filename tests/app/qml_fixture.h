#pragma once

// Loads the app's real QML offscreen, with the engine set up as main() does. Any QML warning
// or Qt warning during the test fails it.

#include "app/app_engine.h"
#include "app/app_parts.h"
#include "language_scope.h"
#include "log_capture.h"
#include "window_input.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing {

// The engine and its checks without a test of their own, for fixtures that derive from another
// test base (an account on the double); QmlFixture below is the usual one.
class QmlScreens {
 protected:
  void startQml() {
    // The screens' texts are checked in their German source.
    m_language = std::make_unique<LanguageScope>(ui::AppLanguage::german);
    app::useAppStyle();
    m_capture = std::make_unique<LogCapture>();
    freshEngine();
  }

  void finishQml() {
    // The engine goes once the router view has settled: a page transition still running while
    // its window goes leaves Qt's animation timer stopping a driver that already stopped.
    if (m_view) EXPECT_TRUE(QTest::qWaitFor([&] { return !m_view || !m_view->property("busy").toBool(); }));
    m_engine.reset();
    EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_capture->warnings().isEmpty()) << m_capture->warnings().join(QLatin1Char('\n')).toStdString();
    m_capture.reset();
    m_language.reset();
  }

  // A new engine, set up as main() does, for the next case of a table; the last one goes with its
  // window.
  void freshEngine() {
    m_window = nullptr;
    m_engine = std::make_unique<QQmlApplicationEngine>();
    app::prepareEngine(*m_engine, m_appParts);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
      for (const QQmlError& warning : warnings) m_qmlWarnings << warning.toString();
    });
  }
  // The next case of a table, on a new engine.
  void nextCase() { freshEngine(); }

  // The element in a window of its own, after the imports, with `properties` declared on the
  // window (id host); its item named `name`, also inside popups, or null.
  QQuickItem* showElement(const QByteArray& imports, const QByteArray& element, const char* name,
                          const QByteArray& properties = {}, const QVariantMap& initial = {}) {
    m_engine->setInitialProperties(initial);
    m_engine->loadData("import QtQuick\nimport QtQuick.Controls\n" + imports +
                       "\nApplicationWindow { id: host; width: 480; height: 320; visible: true\n" + properties + "\n" +
                       element + " }\n");
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    return findInWindow(m_window, QString::fromLatin1(name));
  }

  // The first item below root, in the visual tree, with this object name.
  static QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
      if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
  }
  static QList<QQuickItem*> findItems(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (!root) return found;
    if (root->objectName() == name) found << root;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) found << findItems(child, name);
    return found;
  }
  // An item of the popup (a sheet, a dialog) by its name, its header and footer included.
  static QQuickItem* findInPopup(QObject* popup, const QString& name) {
    auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    return findItem(content && content->parentItem() ? content->parentItem() : content, name);
  }
  static QString textOf(QQuickItem* item) { return item ? item->property("text").toString() : QString(); }

  // Loads a QML file whose root is a window, with these initial properties, and waits until it
  // shows; null when it did not load as one window.
  QQuickWindow* loadWindow(const QString& path, const QVariantMap& initialProperties = {}) {
    m_engine->setInitialProperties(initialProperties);
    m_engine->load(QUrl::fromLocalFile(path));
    if (m_engine->rootObjects().size() != 1) return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (window) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    return window;
  }

  // A window whose content is `body`, with `properties` declared on it and the objects handed in
  // as its initial properties; the file is written into `folder`.
  QQuickWindow* loadHost(const QString& folder, const QByteArray& properties, const QByteArray& body,
                         const QVariantMap& objects = {}) {
    const QString path = folder + QStringLiteral("/Host.qml");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport Vynora.App\nimport Vynora.AccountScreens\nimport "
        "Vynora.Elements\nimport Vynora.Ui\n"
        "Window { id: host; width: 640; height: 480; visible: true\n" +
        properties + "\n" + body + "\n}\n");
    file.close();
    return loadWindow(path, objects);
  }
  // An item of the window by its name, also inside popups (the overlay is the content item's
  // sibling).
  static QQuickItem* findInWindow(QQuickWindow* window, const QString& name) {
    QQuickItem* found = findItem(window->contentItem(), name);
    if (!found && window->contentItem()->parentItem()) found = findItem(window->contentItem()->parentItem(), name);
    return found;
  }

  // Loads Main.qml with the root screen's controller, as main does, and waits until its window
  // shows; the window lands in m_window.
  void showMain(QObject* startup) {
    m_engine->setInitialProperties({{QStringLiteral("startup"), QVariant::fromValue(startup)}});
    m_engine->load(app::mainQmlUrl());
    ASSERT_EQ(m_engine->rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    ASSERT_NE(m_window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
  }

  // Loads the app's router view alone in a window of the given size, coloured as the app's main
  // window, and waits until it shows; the window lands in m_window, the view in m_view.
  void showRouterView(int width, int height) {
    m_engine->loadData(
        QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\nimport Vynora.App\n"
                       "import Vynora.Elements\nimport Vynora.Shared\nimport Vynora.Ui\n"
                       "ApplicationWindow { width: %1; height: %2; visible: true\n"
                       // The colours the app's main window gives its screens and popups.
                       "  Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\n"
                       "  Material.primary: Theme.surface; Material.foreground: Theme.textPrimary\n"
                       "  Material.background: Theme.background; Material.accent: Theme.primary\n"
                       "  RouterView { anchors.fill: parent } }\n")
            .arg(width)
            .arg(height)
            .toUtf8());
    ASSERT_EQ(m_engine->rootObjects().size(), 1) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    ASSERT_NE(m_window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    m_view = findItem(m_window->contentItem(), QStringLiteral("routerView"));
    ASSERT_NE(m_view, nullptr);
  }

  // The screen on top of the router view once the view has settled.
  QQuickItem* shownScreen() const {
    if (!QTest::qWaitFor([&] { return !m_view->property("busy").toBool(); })) return nullptr;
    auto* part = m_view->property("currentItem").value<QQuickItem*>();
    return part ? part->property("item").value<QQuickItem*>() : nullptr;
  }

  // A click at the item's centre through the window, once a press there reaches it; a failure of
  // the test when it does not (something above it, hidden, disabled, outside the window).
  static void click(QQuickWindow* window, QQuickItem* item) { EXPECT_TRUE(clickThrough(window, item)); }

  std::unique_ptr<LanguageScope> m_language;
  std::unique_ptr<LogCapture> m_capture;
  // What the screens share, as main makes it; every engine of the test gets it, and it outlives
  // them.
  app::AppParts m_appParts{qGuiApp};
  std::unique_ptr<QQmlApplicationEngine> m_engine;
  QQuickWindow* m_window = nullptr;
  QPointer<QQuickItem> m_view;
  QStringList m_qmlWarnings;
};

class QmlFixture : public ::testing::Test, protected QmlScreens {
 protected:
  void SetUp() override { startQml(); }
  void TearDown() override { finishQml(); }
};

}  // namespace diz::testing
