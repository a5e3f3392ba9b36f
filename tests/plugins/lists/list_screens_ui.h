// The lists family's screens offscreen: a screen in a window of a phone's width with the app's
// look, found by name once shown, tapped and typed into through the window, its visible texts
// read, and a popup waited for until it stands fully open.
#pragma once

#include "qml_fixture.h"
#include "window_input.h"

#include <QByteArray>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace diz::plugins::lists {

class ListScreensQml : protected diz::testing::QmlScreens {
 protected:
  // The screen's element in a new case's window; its item named `name`.
  QQuickItem* show(const char* element, const char* name) { return showAt(element, name, look(), {}); }
  // The same with the window's property `room` (host.room) set to the room.
  QQuickItem* show(const char* element, const char* name, const QString& room) {
    return showAt(element, name, look() + "\nproperty string room", {{QStringLiteral("room"), room}});
  }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromUtf8(name)); }
  QQuickItem* shown(const char* name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      found = item(name);
      return found && found->isVisible();
    })) << name;
    return found;
  }
  // A click at the item's place in the window, once it takes one there.
  void tap(QQuickItem* item) const { ASSERT_TRUE(diz::testing::clickThrough(m_window, item)); }
  // The field clicked and the text typed into it key by key.
  void type(QQuickItem* field, const QString& text) const {
    ASSERT_TRUE(diz::testing::typeThrough(m_window, field, text));
  }
  // The combo box opened by a click and its entry at `index` clicked in the list it opens.
  void choose(QQuickItem* combo, int index) const {
    ASSERT_NE(combo, nullptr);
    tap(combo);
    auto* popup = combo->property("popup").value<QObject*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
    auto* entries = popup->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(entries, nullptr);
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QMetaObject::invokeMethod(entries, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
      return entry != nullptr;
    }));
    tap(entry);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }));
  }
  // A key to the window, where its focus is.
  void press(Qt::Key key) const { diz::testing::pressKey(m_window, key); }
  QStringList visibleTexts(const char* name) const {
    QStringList texts;
    for (QQuickItem* found : findItems(m_window->contentItem(), QString::fromUtf8(name))) {
      if (found->isVisible()) texts << textOf(found);
    }
    return texts;
  }
  // The popup named is fully open, for a picture as a user sees it.
  void opened(const char* popupName) {
    QObject* popup = m_window->findChild<QObject*>(QString::fromUtf8(popupName));
    ASSERT_NE(popup, nullptr) << popupName;
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); })) << popupName;
  }

 private:
  static QByteArray look() {
    return "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\nMaterial.primary: Theme.surface\n"
           "Material.foreground: Theme.textPrimary\nMaterial.background: Theme.background\n"
           "Material.accent: Theme.primary";
  }
  QQuickItem* showAt(const char* element, const char* name, const QByteArray& properties, const QVariantMap& initial) {
    nextCase();
    QQuickItem* screen = showElement("import QtQuick.Controls.Material\nimport Vynora.Lists\nimport Vynora.Shared",
                                     element, name, properties, initial);
    if (m_window) m_window->resize(480, 800);
    return screen;
  }
};

}  // namespace diz::plugins::lists
