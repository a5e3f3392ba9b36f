// The to-do lists end to end in the app as its start composes it, with the real native library
// against the local servers over HTTPS, through the app's own openers: Anna switches the to-do
// tool on in a chat with Bernd, opens it from the chat's tool strip, creates a list through the
// new-list dialog, lands on the list's screen and adds a task through its input row; Bernd ticks
// the task off on his device, and Anna's screen shows it done by him as soon as the sync brings
// it.

#include "backend/services/rooms_facade.h"
#include "plugin_flow_fixture.h"
#include "plugins/lists/todo/todo_screens.h"
#include "run_task.h"
#include "shots.h"

#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::todo_flow {
namespace {

using diz::testing::runTask;

using TodoFlow = PluginScreensFlow;

TEST_F(TodoFlow, ATaskAddedByAnnaTickedByBerndShowsDoneOnAnnasScreen) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-aufgaben", "bernd-aufgaben", bernd));
  const std::string& berndToken = bernd.token;
  const QString& berndId = bernd.userId;

  // The chat with Bernd and its to-do tool.
  QString room;
  ASSERT_NO_FATAL_FAILURE(chatWithTool("WG", bernd, QStringLiteral("todo"), room));

  // The chat's tool strip opens it.
  ASSERT_NO_FATAL_FAILURE(openChat(room, QStringLiteral("todo")));
  QQuickItem* screen = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("todoPluginScreen", screen));
  auto* overview = screen->property("controller").value<plugins::lists::TodoPluginController*>();
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->roomId(), room);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !overview->loading(); }, kWait));
  EXPECT_NE(shown("todoEmpty"), nullptr);

  // A new list through the dialog; its screen opens at once.
  tap(find("todoEmptyCreate"));
  type(shown("createTodoListName"), QStringLiteral("Putzplan"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("editorSave")->isEnabled(); }, kWait));
  tap(find("editorSave"));
  QQuickItem* listScreen = shown("todoListScreen");
  ASSERT_NE(listScreen, nullptr);
  auto* list = listScreen->property("controller").value<plugins::lists::TodoListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("todoListTitle")) == QStringLiteral("Putzplan"); }, kWait));

  // A task through the input row.
  type(shown("todoAddField"), QStringLiteral("Bad putzen"));
  tap(find("todoAddButton"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("todoTaskTitle") == QStringList{QStringLiteral("Bad putzen")}; }, kWait));
  const QString taskId = list->tasks()->rowAt(0).value(QStringLiteral("key")).toString();
  ASSERT_FALSE(taskId.isEmpty());
  // Once the own send has come back through the sync.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto timeline = list->store()->timeline();
        if (!timeline) return false;
        for (const backend::DizMessage& message : timeline->messageSnapshot()) {
          if (message.eventType == plugins::lists::kTodoTaskType &&
              message.sendState == backend::DizSendState::synced) {
            return true;
          }
        }
        return false;
      },
      kWait));

  // Bernd ticks it off on his device: the whole task, done by him.
  plugins::lists::TodoTask ticked = list->store()->tasks().value(taskId);
  ticked.done = true;
  ticked.doneBy = berndId;
  ticked.doneAt = QDateTime::currentMSecsSinceEpoch();
  ASSERT_FALSE(call("PUT", "/_matrix/client/v3/rooms/" + escaped(room) + "/send/com.diz.todo.task/b1", berndToken,
                    nlohmann::json::parse(ticked.toJson().dump()))
                   .is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return list->tasks()->rowCount() == 1 && list->tasks()->rowAt(0).value(QStringLiteral("done")).toBool(); },
      kWait));
  QQuickItem* check = findItem(find(("todoTask_" + taskId.toStdString()).c_str()), QStringLiteral("todoTaskCheck"));
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->property("checked").toBool());
  EXPECT_TRUE(visibleTexts("todoChipText").contains(QStringLiteral("von bernd-aufgaben")))
      << visibleTexts("todoChipText").join(QStringLiteral(" | ")).toStdString();
  saveShot(m_window, QStringLiteral("todo-ticked-by-bernd"));
}

}  // namespace
}  // namespace diz::app::todo_flow
