// The meeting notes in the app as its start composes it, with the real native library against
// the local servers, Anna and Bernd each on their own screens in turn on one device (the space's
// vault ring held by both): the space's module page opens Anna's channel overview ("Team" without
// notes, "Export an"), the channel's tile the note list, "+" and "Daily Review" the template
// editor with its four sections; typing marks "●" and the save "✓". Bernd (level 50) opens the
// list from the channel's module entry in its chat: the tile shows today's date and "Daily
// Review"; his details panel adds a task due yesterday, himself as participant and the task's
// assignee, so Anna's reopened list shows "1 überfällig". Anna shares the note as Markdown, a
// swipe archives it behind its question and one in the archive view restores it; the chooser
// closed without a choice opens a free note on the note screen, whose formatting toolbar floats
// open on a wide window, closes by its header, docks by its pin and, narrow, folds into a tile
// that the editor's focus closes, and whose link button sets a link that a click opens through the
// app's link opener; the screen takes the picked folder "Projekt" as the one chip
// "Projekt.zip", which a tap opens as a private copy, and its menu deletes it. Bernd's reopened list shows the restored
// note. Pictures of each screen are saved.

#include "backend/mirror/mirror_service.h"
#include "backend/services/media_service.h"
#include "chat/view/messages/attachment_opening.h"
#include "chat/view/messages/link_opener.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/notes/meeting/meeting_note_store.h"
#include "plugins/notes/screens/meeting_notes_screens.h"
#include "run_task.h"
#include "shared/open_local_file.h"
#include "shared/private_folder.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  // The invited member joined to the room on the server.
  void joinTo(const QString& room, const Member& member) {
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/invite", annaToken(),
                      {{"user_id", member.userId.toStdString()}})
                     .is_null());
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/join", member.token).is_null());
  }
  // The channel's chat through the router, then its module entry "DIZ Notes" in the app bar: the
  // channel's note list.
  void openFromModuleEntry(const QString& space, const QString& channel) {
    Router::instance().go(s("/chat/") + channel);
    ASSERT_NE(shown("chatScreen"), nullptr);
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* tab : findItems(m_window->contentItem(), s("headerModuleButton"))) {
            if (tab->isVisible() && tab->property("tooltip").toString() == s("DIZ Notes")) entry = tab;
          }
          return entry != nullptr;
        },
        kWait))
        << [&] {
             QStringList names;
             for (QQuickItem* tab : findItems(m_window->contentItem(), s("headerModuleButton"))) {
               names << tab->property("tooltip").toString() + (tab->isVisible() ? s("") : s(" (hidden)"));
             }
             for (const plugins::ModuleEntry& known :
                  plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
               names << s("entry ") + known.pluginId;
             }
             return names.join(s(", ")).toStdString();
           }();
    tap(entry);
    ASSERT_NE(shown("meetingNotesScreen"), nullptr);
  }
  // The space's module "DIZ Notes", then the channel's tile: the channel's note list.
  void openFromModulePage(const QString& space, const QString& channel) {
    Router::instance().go(s("/space/") + space + s("/apps"));
    tap(shown("spaceModule_meeting_notes"));
    ASSERT_NE(shown("meetingNotesChannelOverview"), nullptr);
    const QByteArray tileName = (s("channelTile_") + channel).toUtf8();
    tap(shown(tileName.constData()));
    ASSERT_NE(shown("meetingNotesScreen"), nullptr);
  }
  // The item named `name` under `under` once it shows (or, `visible` false, once it is hidden).
  QQuickItem* inside(QQuickItem* under, const char* name, bool visible = true) const {
    QQuickItem* item = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          item = findItem(under, s(name));
          return item && item->isVisible() == visible;
        },
        kWait))
        << name;
    return item;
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
  // Bernd joins the space and "Team", where he writes at level 50.
  ASSERT_NO_FATAL_FAILURE(joinTo(space, bernd));
  ASSERT_NO_FATAL_FAILURE(joinTo(channel, bernd));
  ASSERT_NO_FATAL_FAILURE(raise(channel, bernd.userId, 50));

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
  const QString noteId = note->noteId();
  EXPECT_EQ(visibleTexts("sectionTitle"),
            (QStringList{s("Heute geschafft"), s("Blocker / Hindernisse"), s("Morgen geplant"), s("Notizen")}));
  // The save's wait, shortened for the run.
  note->setAutoSaveDelay(400);
  QQuickItem* firstSection = findItem(shown("sectionEditor_done"), s("richTextEdit"));
  ASSERT_NE(firstSection, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(firstSection, s("Release gebaut")));
  EXPECT_EQ(textOf(find("saveMark")), s("●"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("saveMark")) == s("✓"); }, kWait));
  {
    const std::optional<notes::MeetingNote> saved = notes::MeetingNoteStore::of(*graph).read(channel, noteId);
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(saved->templateData.has_value());
    EXPECT_TRUE(saved->templateData->contains(s("Release gebaut")));
  }
  saveShot(m_window, s("meeting-notes-template-editor"));
  const QByteArray noteTile = (s("noteTile_") + noteId).toUtf8();

  // 3. Bernd, on this device after Anna with the space's ring, opens "DIZ Notes" from the
  // channel's module entry in its chat: the tile shows today's date and "Daily Review".
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bernd-notes", channel));
  ASSERT_NO_FATAL_FAILURE(openFromModuleEntry(space, channel));
  QQuickItem* row = shown(noteTile.constData());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(textOf(findItem(row, s("noteSubtitle"))),
            notes::noteTileDate(QDateTime::currentDateTime(), ui::languageCode(ui::currentLanguage())) +
                s(" · Daily Review"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return row->mapToScene(QPointF(0, 0)).x() == 0; }, kWait));
  // The pointer leaves the module button, and its tooltip with it.
  QTest::mouseMove(m_window, QPoint(m_window->width() / 2, m_window->height() / 2));
  saveShot(m_window, s("meeting-notes-list-member"));
  tap(row);
  editor = shown("meetingNoteTemplateEditor");
  ASSERT_NE(editor, nullptr);
  note = editor->property("controller").value<notes::MeetingNoteController*>();
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return note->loaded(); }, kWait));
  EXPECT_TRUE(note->editable());
  // His details panel: a task due yesterday.
  notes::MeetingNoteStore* store = &notes::MeetingNoteStore::of(*graph);
  tap(shown("noteDetailsButton"));
  tap(shown("addTask"));
  QQuickItem* taskText = shown("taskText");
  ASSERT_NE(taskText, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(taskText, s("Folien")));
  diz::testing::pressKey(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<notes::MeetingNote> held = store->read(channel, noteId);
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
        const std::optional<notes::MeetingNote> held = store->read(channel, noteId);
        return held && !held->tasks.isEmpty() && held->tasks[0].dueDate.has_value();
      },
      kWait));
  // Bernd takes part and takes the task on.
  tap(shown("addParticipant"));
  const QByteArray candidate = (s("candidate_") + bernd.userId).toUtf8();
  tap(shown(candidate.constData()));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return store->read(channel, noteId)->participants == QStringList{bernd.userId}; }, kWait));
  tap(shown("taskAssignee"));
  const QByteArray assignee = (s("assignee_") + bernd.userId).toUtf8();
  tap(shown(assignee.constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->read(channel, noteId)->tasks[0].assignee == bernd.userId; }, kWait));
  EXPECT_TRUE(visibleTexts("historyLine").contains(s("• Aufgabe hinzugefügt: „\"")))
      << visibleTexts("historyLine").join(s(" | ")).toStdString();
  QObject* assigneeSheet = m_window->findChild<QObject*>(s("assigneeSheet"));
  ASSERT_NE(assigneeSheet, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !assigneeSheet->property("visible").toBool(); }, kWait));
  saveShot(m_window, s("meeting-notes-details"));
  tap(shown("detailsClose"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("addTask") || !find("addTask")->isVisible(); }, kWait));
  ASSERT_TRUE(Router::instance().back());
  ASSERT_NE(shown(noteTile.constData()), nullptr);

  // Anna again: her reopened list shows the task due yesterday.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-notes", channel));
  store = &notes::MeetingNoteStore::of(*graph);
  ASSERT_NO_FATAL_FAILURE(openFromModulePage(space, channel));
  row = shown(noteTile.constData());
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("dueBannerText")) == s("1 überfällig"); }, kWait))
      << textOf(find("dueBannerText")).toStdString();
  EXPECT_TRUE(textOf(findItem(row, s("noteSubtitle"))).endsWith(s(" · Daily Review")));
  EXPECT_EQ(textOf(findItem(row, s("noteDueLine"))).left(7), s("Fällig:"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return row->mapToScene(QPointF(0, 0)).x() == 0; }, kWait));
  saveShot(m_window, s("meeting-notes-list"));

  // 5. The menu shares the note as Markdown.
  tap(row);
  editor = shown("meetingNoteTemplateEditor");
  ASSERT_NE(editor, nullptr);
  note = editor->property("controller").value<notes::MeetingNoteController*>();
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return note->loaded(); }, kWait));
  tap(shown("noteMenuButton"));
  tap(shown("noteMenu_export_md"));
  QQuickItem* shared = shown("shareText");
  ASSERT_NE(shared, nullptr);
  const QString markdown = textOf(shared);
  EXPECT_TRUE(markdown.startsWith(s("# Ohne Titel\n\n"))) << markdown.toStdString();
  EXPECT_TRUE(markdown.contains(s("## Heute geschafft"))) << markdown.toStdString();
  EXPECT_TRUE(markdown.contains(s("Release gebaut"))) << markdown.toStdString();
  saveShot(m_window, s("meeting-notes-share"));
  tap(shown("shareClose"));
  QObject* sharePanel = m_window->findChild<QObject*>(s("sharePanel"));
  ASSERT_NE(sharePanel, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sharePanel->property("visible").toBool(); }, kWait));

  // 6. Back in the list a swipe archives the note behind its question.
  ASSERT_TRUE(Router::instance().back());
  row = shown(noteTile.constData());
  ASSERT_NE(row, nullptr);
  // The editor's page has left and the list stands still.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !find("meetingNoteTemplateEditor") && row->mapToScene(QPointF(0, 0)).x() == 0; }, kWait));
  swipe(row, true);
  saveShot(m_window, s("meeting-notes-swiped"));
  tap(shown("swipeConfirmButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->read(channel, noteId)->archived; }, kWait));
  ASSERT_NE(shown("meetingNotesEmpty"), nullptr);
  tap(shown("archiveViewButton"));
  row = shown(noteTile.constData());
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return row->mapToScene(QPointF(0, 0)).x() == 0; }, kWait));
  saveShot(m_window, s("meeting-notes-archive"));
  swipe(row, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->read(channel, noteId)->archived; }, kWait));
  tap(shown("archiveViewButton"));
  ASSERT_NE(shown(noteTile.constData()), nullptr);

  // The chooser closed without a choice makes a free note on the note screen, here on a wide
  // window; its menu deletes it.
  m_window->resize(720, 900);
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

  // 600 px and more: the toolbar floats open over the body, which keeps its top free.
  QQuickItem* panel = shown("floatingToolbarPanel");
  ASSERT_NE(panel, nullptr);
  QQuickItem* docked = find("dockedToolbar");
  ASSERT_NE(docked, nullptr);
  EXPECT_FALSE(docked->isVisible());
  QQuickItem* panelButtons = inside(panel, "panelButtons");
  ASSERT_NE(panelButtons, nullptr);
  EXPECT_TRUE(findItem(panelButtons, s("format_bold"))->isVisible());
  QQuickItem* bodyEditor = find("noteBodyEditor");
  ASSERT_NE(bodyEditor, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bodyEditor->property("topPadding").toReal() >= panel->height(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return freeScreen->mapToScene(QPointF(0, 0)).x() == 0; }, kWait));
  saveShot(m_window, s("meeting-notes-floating-toolbar"));
  // Its header closes it; the pin docks it as a row.
  tap(inside(panel, "toolbarHeader"));
  ASSERT_NE(inside(panel, "panelButtons", false), nullptr);
  const qreal closedHeight = panel->height();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return bodyEditor->property("topPadding").toReal() < closedHeight + panelButtons->height(); }, kWait));
  tap(inside(panel, "toolbarPin"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return docked->isVisible() && !panel->isVisible(); }, kWait));
  ASSERT_NE(inside(docked, "rowButtons"), nullptr);
  EXPECT_FALSE(findItem(docked, s("toolbarHeader"))->isVisible());
  EXPECT_EQ(bodyEditor->property("topPadding").toReal(), 0);
  // Narrow, the docked toolbar is a closed tile "Formatierung"; opened, the editor's focus closes it.
  m_window->resize(480, 900);
  QQuickItem* tileHeader = inside(docked, "toolbarHeader");
  ASSERT_NE(tileHeader, nullptr);
  EXPECT_TRUE(textOf(tileHeader).startsWith(s("Formatierung"))) << textOf(tileHeader).toStdString();
  EXPECT_FALSE(findItem(docked, s("rowButtons"))->isVisible());
  EXPECT_FALSE(findItem(docked, s("panelButtons"))->isVisible());
  tap(tileHeader);
  QQuickItem* tileButtons = inside(docked, "panelButtons");
  ASSERT_NE(tileButtons, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tileButtons->opacity() == 1; }, kWait));
  saveShot(m_window, s("meeting-notes-toolbar-tile"));
  QQuickItem* body = findItem(bodyEditor, s("richTextEdit"));
  ASSERT_NE(body, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(body, s("Freier Text")));
  ASSERT_NE(inside(docked, "panelButtons", false), nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<notes::MeetingNote> held = store->read(channel, free->noteId());
        return held && held->noteDeltaJson && held->noteDeltaJson->contains(s("Freier Text"));
      },
      kWait));
  const QString freeId = free->noteId();
  // The tile opened again without taking the focus; its link button sets a link over the
  // selected text, which a click then opens through the app's link opener.
  press(Qt::Key_A, Qt::ControlModifier);
  tap(tileHeader);
  QQuickItem* linkButton = inside(tileButtons, "format_link");
  ASSERT_NE(linkButton, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return linkButton->isEnabled(); }, kWait));
  tap(linkButton);
  QQuickItem* address = shown("linkAddress");
  ASSERT_NE(address, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(address, s("https://example.org/plan")));
  tap(shown("linkOk"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<notes::MeetingNote> held = store->read(channel, freeId);
        return held && held->noteDeltaJson && held->noteDeltaJson->contains(s("\"link\":\"https://example.org/plan\""));
      },
      kWait))
      << store->read(channel, freeId)->noteDeltaJson.value_or(QString()).toStdString();
  auto* links = bodyEditor->findChild<chatview::LinkOpener*>(s("richTextLinkOpener"));
  ASSERT_NE(links, nullptr);
  QUrl followed;
  links->setOpenAppLink([&followed](const QUrl& url) {
    followed = url;
    return true;
  });
  const QPointF onLink =
      body->mapToScene(QPointF(body->property("leftPadding").toReal() + 6, body->property("topPadding").toReal() + 6));
  QTest::mouseClick(m_window, Qt::LeftButton, {}, onLink.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return followed.isValid(); }, kWait));
  EXPECT_EQ(followed, QUrl(s("https://example.org/plan")));

  // 4. A picked folder goes out as one archive named after it, and no archive stays behind.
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
  // The platform's folder dialog answers with the folder, and the screen's own answer to it runs.
  QMetaObject::invokeMethod(folderPicker, "close");
  ASSERT_TRUE(folderPicker->setProperty("selectedFolder", QUrl::fromLocalFile(picked.filePath(s("Projekt")))));
  ASSERT_TRUE(QMetaObject::invokeMethod(folderPicker, "accepted"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("attachmentChip").contains(s("📄 Projekt.zip")); }, kWait))
      << visibleTexts("attachmentChip").join(s(", ")).toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<notes::MeetingNote> held = store->read(channel, freeId);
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
  // A tap on the chip opens the archive: downloaded into this run's private folder of opened
  // copies and handed to the system's opener, which the run stands in for.
  chatview::AttachmentOpening opening;
  opening.folder = chatview::openAttachmentsDir();
  opening.download = [&media = graph->mediaService()](backend::MediaReference reference) {
    return media.download(std::move(reference));
  };
  QString opened;
  opening.opener = [&opened](const QUrl& file) {
    opened = file.toLocalFile();
    return shared::OpenOutcome::Opened;
  };
  free->setAttachmentOpening(opening);
  QQuickItem* chip = nullptr;
  for (QQuickItem* item : findItems(freeScreen, s("attachmentChip"))) {
    if (textOf(item) == s("📄 Projekt.zip")) chip = item;
  }
  ASSERT_NE(chip, nullptr);
  tap(chip);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, kWait));
  EXPECT_EQ(QFileInfo(opened).absolutePath(), QDir(opening.folder).absolutePath());
  EXPECT_EQ(QFileInfo(opened).fileName(), s("Projekt.zip"));
  EXPECT_EQ(QFile(opened).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
  {
    QFile copy(opened);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.read(2) == QByteArray("PK"));
  }
  tap(shown("noteMenuButton"));
  tap(shown("noteMenu_delete"));
  tap(shown("noteDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->read(channel, freeId).has_value(); }, kWait));
  ASSERT_NE(shown("meetingNotesScreen"), nullptr);

  // 6. Bernd's reopened list shows the restored note, and the deleted one no more.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bernd-notes", channel));
  ASSERT_NO_FATAL_FAILURE(openFromModuleEntry(space, channel));
  ASSERT_NE(shown(noteTile.constData()), nullptr);
  const QByteArray freeTile = (s("noteTile_") + freeId).toUtf8();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find(freeTile.constData()); }, kWait));
  EXPECT_FALSE(notes::MeetingNoteStore::of(*graph).read(channel, noteId)->archived);
}

}  // namespace
}  // namespace diz::app::meeting_notes_app_flow
