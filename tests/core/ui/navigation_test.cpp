// The navigation request: the QML singleton is the one attached to its engine, a controller of
// that engine finds it, and the way back is offered only while the answering side reports a
// screen below.

#include "ui/navigation.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

// The static module of the navigation, as the app imports it.
Q_IMPORT_QML_PLUGIN(Vynora_UiPlugin)

namespace {

using diz::ui::Navigation;

TEST(NavigationRequest, QmlsSingletonAndAControllerOfTheEngineReachTheAttachedOne) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  auto* attached = new Navigation(&engine);
  Navigation::attach(engine, attached);
  QQmlComponent component(&engine);
  component.setData("import QtQml\nimport Vynora.Ui\nQtObject { property QtObject asked: Navigation }\n", QUrl());
  const std::unique_ptr<QObject> root(component.create());
  ASSERT_NE(root, nullptr) << component.errorString().toStdString();
  EXPECT_EQ(root->property("asked").value<QObject*>(), attached);

  QObject controller;
  EXPECT_EQ(Navigation::of(&controller), nullptr) << "an object of no engine has none";
  QQmlEngine::setContextForObject(&controller, engine.rootContext());
  EXPECT_EQ(Navigation::of(&controller), attached);
  EXPECT_EQ(Navigation::of(nullptr), nullptr);
}

TEST(NavigationRequest, RequestsGoToTheAnsweringSideAndBackOnlyWithAScreenBelow) {
  QQmlEngine engine;
  Navigation navigation(&engine);
  QSignalSpy went(&navigation, &Navigation::goRequested);
  QSignalSpy pushed(&navigation, &Navigation::pushRequested);
  QSignalSpy replaced(&navigation, &Navigation::replaceRequested);
  QSignalSpy backs(&navigation, &Navigation::backRequested);
  QSignalSpy depth(&navigation, &Navigation::depthChanged);

  navigation.go(QStringLiteral("/"));
  navigation.push(QStringLiteral("/contacts"), QStringLiteral("extra"));
  navigation.replace(QStringLiteral("/create-group"));
  ASSERT_EQ(went.size(), 1);
  EXPECT_EQ(went.at(0).at(0).toString(), QStringLiteral("/"));
  ASSERT_EQ(pushed.size(), 1);
  EXPECT_EQ(pushed.at(0).at(1).toString(), QStringLiteral("extra"));
  EXPECT_EQ(replaced.size(), 1);

  const struct {
    int depth;
    bool back;
  } cases[] = {{0, false}, {1, false}, {2, true}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    navigation.setDepth(c.depth);
    EXPECT_EQ(navigation.depth(), c.depth);
    EXPECT_EQ(navigation.canGoBack(), c.back);
    const qsizetype before = backs.size();
    EXPECT_EQ(navigation.back(), c.back);
    EXPECT_EQ(backs.size() - before, c.back ? 1 : 0);
  }
  // 0 is where it started: three changes.
  EXPECT_EQ(depth.size(), 3);
}

}  // namespace
