// The meeting notes in the app as its start composes it, with the real native library against
// the local servers: the space's module page opens the channel overview ("Team" without notes,
// "Export an"), the channel's tile the note list, "+" and "Daily Review" the template editor with
// its four sections; typing marks "●" and the save "✓"; the details panel adds a task due
// yesterday, a participant and the task's assignee, so the list shows "1 überfällig"; the menu
// shares the note as Markdown; a swipe archives the note behind its question and one in the
// archive view restores it; the chooser closed without a choice opens a free note on the note
// screen, which takes the picked folder "Projekt" as the one chip "Projekt.zip" and whose menu
// deletes it. Pictures of each screen are saved.

#include "backend/mirror/mirror_service.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/notes/meeting/meeting_note_store.h"
#include "plugins/notes/screens/meeting_notes_screens.h"
#include "run_task.h"
#include "shared/private_folder.h"
#include "shots.h"
#include "spaces/space_creation.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

namespace diz::app::meeting_notes_app_flow {
namespace {

using diz::testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

class MeetingNotesAppFlow : public PluginScreensFlow {
 protected:
  // A drag across the item, from its end to its start or the other way, as a finger swipes.
  void swipe(QQuickItem* target, bool towardsStart) const {
    const qreal from = towardsStart ? target->width() - 10 : 10;
    const qreal by = towardsStart ? 20 - target->width() : target->width() - 20;
    const QPointF start = target->mapToScene(QPointF(from, target->height() / 2));
    QTest::mousePress(m_window, Qt::LeftButton, {}, start.toPoint());
    for (int step = 1; step <= 12; ++step) {
      QTest::mouseMove(m_window, (start + QPointF(step * by / 12, 0)).toPoint(), 10);
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, (start + QPointF(by, 0)).toPoint(), 10);
  }
};

TEST_F(MeetingNotesAppFlow, OverviewListTemplateEditorShareAndArchiveThroughTheAppsOpeners) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-notes", "bernd-notes", bernd));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(s("Planung"), std::nullopt), kWait);
  const QString channel = runTask(rooms::createChannel(s("Team"), space), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("meeting_notes")), kWait);

  // 1. The module page opens the overview: "Team" without notes, the switch on for its admin.
  Router::instance().go(s("/space/") + space + s("/apps"));
  tap(shown("spaceModule_meeting_notes"));
  QQuickItem* overview = shown("meetingNotesChannelOverview");
  ASSERT_NE(overview, nullptr);
  const QByteArray tileName = (s("channelTile_") + channel).toUtf8();
  QQuickItem* tile = shown(tileName.constData());
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(textOf(findItem(tile, s("channelSubtitle"))), s("Noch keine Notizen in diesem Channel."));
  EXPECT_TRUE(textOf(findItem(tile, s("exportSwitch"))).endsWith(s("Export an")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return overview->mapToScene(QPointF(0, 0)).x() == 0; }, kWait));
  saveShot(m_window, s("meeting-notes-overview"));

  // 2. The channel's list; "+" and "Daily Review" open the template editor.
  tap(tile);
  QQuickItem* listScreen = shown("meetingNotesScreen");
  ASSERT_NE(listScreen, nullptr);
  ASSERT_NE(shown("meetingNotesEmpty"), nullptr);
  tap(shown("createNoteButton"));
  tap(shown("templateRow_daily_review"));
  QQuickItem* editor = shown("meetingNoteTemplateEditor");
  ASSERT_NE(editor, nullptr);
  auto* note = editor->property("controller").value<notes::MeetingNoteController*>();
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return note->loaded(); }, kWait));
  EXPECT_EQ(visibleTexts("sectionTitle"),
            (QStringList{s("Heute geschafft"), s("Blocker / Hindernisse"), s("Morgen geplant"), s("Notizen")}));
  // The save's wait, shortened for the run.
  note->setAutoSaveDelay(400);
  QQuickItem* firstSection = findItem(shown("sectionEditor_done"), s("richTextEdit"));
  ASSERT_NE(firstSection, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(firstSection, s("Release gebaut")));
  EXPECT_EQ(textOf(find("saveMark")), s("●"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("saveMark")) == s("✓"); }, kWait));
  notes::MeetingNoteStore& store = notes::MeetingNoteStore::of(*graph);
  const std::optional<notes::MeetingNote> saved = store.read(channel, note->noteId());
  ASSERT_TRUE(saved.has_value());
  ASSERT_TRUE(saved->templateData.has_value());
  EXPECT_TRUE(saved->templateData->contains(s("Release gebaut")));
  saveShot(m_window, s("meeting-notes-template-editor"));

  // 3. The details panel: a task due yesterday.
  tap(shown("noteDetailsButton"));
  tap(shown("addTask"));
  QQuickItem* taskText = shown("taskText");
  ASSERT_NE(taskText, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(taskText, s("Folien")));
  diz::testing::pressKey(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<notes::MeetingNote> held = store.read(channel, note->noteId());
        return held && held->tasks.size() == 1 && held->tasks[0].text == s("Folien");
      },
      kWait));
  tap(shown("taskDue"));
  const QDate yesterday = QDate::currentDate().addDays(-1);
  if (yesterday.month() != QDate::currentDate().month()) tap(shown("datePickerPrevious"));
  const QByteArray day = QStringLiteral("datePickerDay_%1_%2_%3")
                             .arg(yesterday.year())
                             .arg(yesterday.month())
                             .arg(yesterday.day())
                             .toUtf8();
  tap(shown(day.constData()));
  tap(shown("datePickerOk"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<notes::MeetingNote> held = store.read(channel, note->noteId());
        return held && !held->tasks.isEmpty() && held->tasks[0].dueDate.has_value();
      },
      kWait));
  // Anna takes part and takes the task on.
  const QString own = graph->mirrorService().userId().value_or(QString());
  tap(shown("addParticipant"));
  const QByteArray candidate = (s("candidate_") + own).toUtf8();
  tap(shown(candidate.constData()));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return store.read(channel, note->noteId())->participants == QStringList{own}; }, kWait));
  tap(shown("taskAssignee"));
  const QByteArray assignee = (s("assignee_") + own).toUtf8();
  tap(shown(assignee.constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.read(channel, note->noteId())->tasks[0].assignee == own; }, kWait));
  EXPECT_TRUE(visibleTexts("historyLine").contains(s("• Aufgabe hinzugefügt: „\"")))
      << visibleTexts("historyLine").join(s(" | ")).toStdString();
  saveShot(m_window, s("meeting-notes-details"));
  tap(shown("detailsClose"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("addTask") || !find("addTask")->isVisible(); }, kWait));

  // 5. The menu shares the note as Markdown.
  tap(shown("noteMenuButton"));
  tap(shown("noteMenu_export_md"));
  QQuickItem* shared = shown("shareText");
  ASSERT_NE(shared, nullptr);
  const QString markdown = textOf(shared);
  EXPECT_TRUE(markdown.startsWith(s("# Ohne Titel\n\n"))) << markdown.toStdString();
  EXPECT_TRUE(markdown.contains(s("## Heute geschafft"))) << markdown.toStdString();
  saveShot(m_window, s("meeting-notes-share"));
  tap(shown("shareClose"));
  QObject* sharePanel = m_window->findChild<QObject*>(s("sharePanel"));
  ASSERT_NE(sharePanel, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sharePanel->property("visible").toBool(); }, kWait));

  // 6. Back in the list the tile shows the type; a swipe archives it behind its question.
  ASSERT_TRUE(Router::instance().back());
  const QByteArray noteTile = (s("noteTile_") + note->noteId()).toUtf8();
  QQuickItem* row = shown(noteTile.constData());
  ASSERT_NE(row, nullptr);
  // The editor's page has left and the list stands still.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !find("meetingNoteTemplateEditor") && row->mapToScene(QPointF(0, 0)).x() == 0; }, kWait));
  EXPECT_TRUE(textOf(findItem(row, s("noteSubtitle"))).endsWith(s(" · Daily Review")));
  EXPECT_EQ(textOf(find("dueBannerText")), s("1 überfällig"));
  EXPECT_EQ(textOf(findItem(row, s("noteDueLine"))).left(7), s("Fällig:"));
  saveShot(m_window, s("meeting-notes-list"));
  swipe(row, true);
  saveShot(m_window, s("meeting-notes-swiped"));
  tap(shown("swipeConfirmButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.read(channel, note->noteId())->archived; }, kWait));
  ASSERT_NE(shown("meetingNotesEmpty"), nullptr);
  tap(shown("archiveViewButton"));
  row = shown(noteTile.constData());
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return row->mapToScene(QPointF(0, 0)).x() == 0; }, kWait));
  saveShot(m_window, s("meeting-notes-archive"));
  swipe(row, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store.read(channel, note->noteId())->archived; }, kWait));
  tap(shown("archiveViewButton"));
  ASSERT_NE(shown(noteTile.constData()), nullptr);

  // The chooser closed without a choice makes a free note on the note screen; its menu deletes it.
  tap(shown("createNoteButton"));
  ASSERT_NE(shown("templateRow_free"), nullptr);
  QObject* chooser = m_window->findChild<QObject*>(s("templateChooser"));
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->property("opened").toBool(); }, kWait));
  // A press beside the sheet closes it.
  QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(5, m_window->height() - 5));
  QQuickItem* freeScreen = shown("meetingNoteScreen");
  ASSERT_NE(freeScreen, nullptr);
  auto* free = freeScreen->property("controller").value<notes::MeetingNoteController*>();
  ASSERT_NE(free, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return free->loaded(); }, kWait));
  EXPECT_FALSE(free->templated());
  free->setAutoSaveDelay(400);
  QQuickItem* body = findItem(shown("noteBodyEditor"), s("richTextEdit"));
  ASSERT_NE(body, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(body, s("Freier Text")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<notes::MeetingNote> held = store.read(channel, free->noteId());
        return held && held->noteDeltaJson && held->noteDeltaJson->contains(s("Freier Text"));
      },
      kWait));
  const QString freeId = free->noteId();

  // A picked folder goes out as one archive named after it, and no archive stays behind.
  QTemporaryDir picked;
  ASSERT_TRUE(QDir(picked.path()).mkpath(s("Projekt/Skizzen")));
  {
    QFile plan(picked.filePath(s("Projekt/plan.txt")));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write("Plan");
  }
  tap(shown("noteAttachButton"));
  tap(shown("attachFolder"));
  QObject* folderPicker = freeScreen->findChild<QObject*>(s("attachmentFolderPicker"));
  ASSERT_NE(folderPicker, nullptr);
  // The platform's folder dialog answers with the folder; what the screen does with it runs.
  QMetaObject::invokeMethod(folderPicker, "close");
  free->attachFile(QUrl::fromLocalFile(picked.filePath(s("Projekt"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attachmentChip").contains(s("📄 Projekt.zip")); }, kWait))
      << visibleTexts("attachmentChip").join(s(", ")).toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<notes::MeetingNote> held = store.read(channel, freeId);
        return held && held->attachments.size() == 1 &&
               held->attachments[0].value("name", std::string()) == "Projekt.zip";
      },
      kWait));
  EXPECT_FALSE(free->uploading());
  const std::optional<QString> packing = shared::runFolder(s("zip"));
  ASSERT_TRUE(packing);
  EXPECT_TRUE(QDir(*packing).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  EXPECT_TRUE(QDir(QDir::tempPath()).entryList({s("*Projekt.zip")}, QDir::Files).isEmpty());
  saveShot(m_window, s("meeting-notes-note-screen"));
  tap(shown("noteMenuButton"));
  tap(shown("noteMenu_delete"));
  tap(shown("noteDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store.read(channel, freeId).has_value(); }, kWait));
  ASSERT_NE(shown("meetingNotesScreen"), nullptr);
}

}  // namespace
}  // namespace diz::app::meeting_notes_app_flow
