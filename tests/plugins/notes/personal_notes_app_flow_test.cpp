// The personal notes in the app as its start composes it, with the real native library against
// the local servers and ordinary sync: Anna opens "Notizen" from the tools hub (the empty state)
// and makes the folder "Arbeit"; a free note in it with a title, a bulleted line and colour 3
// shows as "1" in the folder and tinted, and its bullet comes back; an image attached to a new
// note before anything is typed stores the note first and shows in the strip and the viewer, and
// a picked folder beside it becomes the file "Projekt.zip", which a tap hands to the desktop and
// a long press removes; the tiles stay the same items when the sync brings the saves back; a
// "Retrospektive" note keeps two sections; 70 KB in a section keep the page with the size
// message until the text is shortened; 70 KB pasted into the free note come back as its draft,
// which the next good leave removes. Bernd, signed in on the same device after Anna signed out,
// finds his own empty list. Pictures of each screen are saved.

#include "backend/storage/preferences_store.h"
#include "backend/timeline/room_timeline.h"
#include "chat/storage/encrypted_file_store.h"
#include "editor_links.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/notes/personal/personal_notes_store.h"
#include "plugins/notes/screens/personal/note_image.h"
#include "plugins/notes/screens/personal/personal_note_editor.h"
#include "plugins/notes/screens/personal/personal_notes_list.h"
#include "plugins/notes/screens/personal/personal_template_editor.h"
#include "run_task.h"
#include "shared/external_opener.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <functional>

namespace diz::app::personal_notes_app_flow {
namespace {

using diz::testing::runTask;
using notes::PersonalNote;

QString s(const char* text) { return QString::fromUtf8(text); }

class PersonalNotesAppFlow : public PluginScreensFlow {
 protected:
  void SetUp() override {
    PluginScreensFlow::SetUp();
    chat::EncryptedFileStore::install(std::make_shared<chat::EncryptedFileStore>(
        chat::EncryptedFileStore::Options{deviceSecureStore, dir.filePath(s("encrypted_media"))}));
  }
  void TearDown() override {
    PluginScreensFlow::TearDown();
    chat::EncryptedFileStore::install(nullptr);
  }

  // The picture once no page is sliding in or out.
  void shot(const char* name) {
    const std::function<bool(QQuickItem*)> settled = [&settled](QQuickItem* item) {
      if (item->inherits("QQuickStackView") && item->property("busy").toBool()) return false;
      const QList<QQuickItem*> children = item->childItems();
      return std::all_of(children.begin(), children.end(), settled);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return settled(m_window->contentItem()); }, kWait));
    saveShot(m_window, s(name));
  }
  static QString snackText() { return ui::SnackBarHost::instance().text(); }
  std::shared_ptr<notes::PersonalNotesStore> store() { return notes::PersonalNotesStore::of(*graph); }

  // "Notizen" from the tools hub, loaded.
  notes::PersonalNotesController* openNotes() {
    Router::instance().go(s("/solo-plugins"));
    if (!QTest::qWaitFor([&] { return find("toolTile_personal_notes") != nullptr; }, 3000)) {
      tap(shown("toolSectionHeader_productivity"));
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find("toolTile_personal_notes") && find("toolTile_personal_notes")->isVisible(); }, kWait));
    tap(find("toolTile_personal_notes"));
    QQuickItem* screen = shown("personalNotesScreen");
    if (!screen) return nullptr;
    auto* list = screen->property("controller").value<notes::PersonalNotesController*>();
    EXPECT_TRUE(list && QTest::qWaitFor([&] { return !list->loading(); }, kWait));
    return list;
  }
  // The page of a type once it shows, with its controller.
  template <class Controller>
  Controller* page(const char* name) {
    QQuickItem* item = shown(name);
    return item ? item->property("controller").value<Controller*>() : nullptr;
  }
  // The text pasted where the window's focus is.
  void paste(const QString& text) const {
    QGuiApplication::clipboard()->setText(text);
    diz::testing::pressKey(m_window, Qt::Key_V, Qt::ControlModifier);
  }
  // A click near the field's first line, for a field grown taller than the window.
  void tapFirstLine(QQuickItem* field) const {
    ASSERT_NE(field, nullptr);
    const QPointF point = field->mapToScene(QPointF(20, 12));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, point.toPoint());
  }
  void selectAll() const { diz::testing::pressKey(m_window, Qt::Key_A, Qt::ControlModifier); }
  QQuickItem* bodyEdit() { return findItem(shown("personalNoteBody"), s("richTextEdit")); }
  // Leaves the page shown through the app bar's arrow, back on the list.
  void backToList() {
    tap(shown("personalNoteBack"));
    ASSERT_NE(shown("personalNotesScreen"), nullptr);
  }
  std::optional<PersonalNote> noteTitled(const QString& title) {
    for (const PersonalNote& note : store()->notes()) {
      if (note.title == title) return note;
    }
    return std::nullopt;
  }
  QQuickItem* noteTile(const QString& noteId) {
    const QByteArray name = (s("personalNote_") + noteId).toUtf8();
    return shown(name.constData());
  }
  // A tap on the note's tile (or on its item `part`).
  void tapNote(const QString& noteId, const char* part = nullptr) {
    tapTile((s("personalNote_") + noteId).toUtf8(), part);
  }
  void tapTile(const QByteArray& name, const char* part = nullptr) {
    QQuickItem* tile = shown(name.constData());
    ASSERT_NE(tile, nullptr) << name.constData();
    QQuickItem* target = part ? findItem(tile, s(part)) : tile;
    ASSERT_NE(target, nullptr) << part;
    EXPECT_TRUE(diz::testing::clickThrough(m_window, target, Qt::LeftButton, 5000)) << name.constData();
  }
  // Waits until the sync has brought back every version this device sent.
  void awaitConfirmedWrites() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return store()->unconfirmedWrites() == 0; }, kWait));
  }
  bool hasDraft(const QString& noteId) const { return preferences->contains(s("note_draft_") + noteId); }
};

TEST_F(PersonalNotesAppFlow, FoldersNotesColoursAttachmentsTemplatesAndDraftsThroughTheHub) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-privat", "bernd-privat", bernd));

  // 1. The empty state; the folder "Arbeit".
  notes::PersonalNotesController* list = openNotes();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->errorText(), QString());
  ASSERT_NE(shown("personalNotesEmpty"), nullptr);
  shot("personal-notes-empty");
  tap(shown("personalNotesNewFolder"));
  ASSERT_NO_FATAL_FAILURE(type(shown("folderNameField"), s("Arbeit")));
  shot("personal-notes-folder-dialog");
  tap(find("folderNameSave"));
  ASSERT_NE(shown("noteFolder_Arbeit"), nullptr);
  EXPECT_EQ(visibleTexts("noteFolderCount"), QStringList{s("0")});
  const QString folderId = store()->sortedFolders().value(0).id;
  ASSERT_FALSE(folderId.isEmpty());

  // 2. A free note in "Arbeit": title, a bulleted line, colour 3.
  tapTile("noteFolder_Arbeit", "noteFolderMenu");
  tap(shown("noteFolderAdd"));
  ASSERT_NE(shown("noteKind_retrospective"), nullptr);
  shot("personal-notes-kind-sheet");
  tap(shown("noteKind_free"));
  auto* editor = page<notes::PersonalNoteEditorController>("personalNoteEditor");
  ASSERT_NE(editor, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("personalNoteTitleField"), s("Einkauf")));
  ASSERT_NO_FATAL_FAILURE(type(bodyEdit(), s("Milch")));
  tap(shown("format_bullet"));
  tap(shown("noteColourButton"));
  ASSERT_NE(shown("noteColourPicker"), nullptr);
  tap(shown("colourChoice_3"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->colourIndex() == 3; }, kWait));
  ASSERT_NE(shown("noteColourNone"), nullptr);
  shot("personal-note-colour-sheet");
  press(Qt::Key_Escape);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !find("noteColourPicker") || !find("noteColourPicker")->isVisible(); }, kWait));
  shot("personal-note-editor");
  ASSERT_NO_FATAL_FAILURE(backToList());
  ASSERT_TRUE(QTest::qWaitFor([&] { return store()->notesInFolder(folderId).size() == 1; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("noteFolderCount") == QStringList{s("1")}; }, kWait));
  const PersonalNote shopping = store()->notesInFolder(folderId).first();
  EXPECT_EQ(shopping.title, s("Einkauf"));
  EXPECT_EQ(shopping.colour, 3);
  EXPECT_TRUE(shopping.deltaJson.value_or(QString()).contains(s("\"list\":\"bullet\"")));
  // The folder opens; the note's tile lies on its tint.
  tapTile("noteFolder_Arbeit");
  const QPointer<QQuickItem> tile = noteTile(shopping.id);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(findItem(tile, s("personalNoteTint"))->property("color").value<QColor>().name(QColor::HexArgb),
            s("#24ef4444"));
  shot("personal-notes-folder");
  // The sync brings the version back: the tile stays the same item.
  ASSERT_NO_FATAL_FAILURE(awaitConfirmedWrites());
  ASSERT_EQ(noteTile(shopping.id), tile.data());
  // Reopened: the bullet is there.
  ASSERT_TRUE(diz::testing::clickThrough(m_window, tile, Qt::LeftButton, 5000));
  editor = page<notes::PersonalNoteEditorController>("personalNoteEditor");
  ASSERT_NE(editor, nullptr);
  QQuickItem* body = findItem(shown("personalNoteBody"), s("richTextEdit"));
  auto* document = shown("personalNoteBody")->property("document").value<plugins::RichDocument*>();
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->deltaJson().contains(s("\"list\":\"bullet\""))) << document->deltaJson().toStdString();
  EXPECT_EQ(textOf(body), s("Milch"));
  ASSERT_NO_FATAL_FAILURE(backToList());

  // 3. An image on a new note before anything is typed: the note is stored first.
  QImage photo(640, 480, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  const QString photoPath = dir.filePath(s("tafel.png"));
  ASSERT_TRUE(photo.save(photoPath, "PNG"));
  tap(shown("personalNotesAdd"));
  tap(shown("noteKind_free"));
  QQuickItem* imagePage = shown("personalNoteEditor");
  editor = page<notes::PersonalNoteEditorController>("personalNoteEditor");
  ASSERT_NE(editor, nullptr);
  const QString photoNoteId = editor->noteId();
  tap(shown("noteAttachImage"));
  ASSERT_NE(imagePage->findChild<QObject*>(s("noteImagePicker")), nullptr);
  // The platform's picker answers with the file; what the page does with it runs.
  editor->attachImage(QUrl::fromLocalFile(photoPath));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->busy(); }, kWait)) << snackText().toStdString();
  EXPECT_TRUE(store()->note(photoNoteId).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->attachments()->rowCountValue() == 1; }, kWait))
      << snackText().toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        auto* shownImage = qobject_cast<notes::NoteImage*>(find("noteThumbnailImage"));
        return shownImage && shownImage->isVisible() && shownImage->status() == s("ready");
      },
      kWait));
  QQuickItem* thumbnail = shown("noteImageThumbnail");
  ASSERT_NE(thumbnail, nullptr);
  {
    // The picture fills the square and is cut to its rounded corners.
    const QImage drawn = m_window->grabWindow();
    const qreal scale = drawn.devicePixelRatio();
    const auto pixel = [&](qreal x, qreal y) {
      const QPointF at = thumbnail->mapToScene(QPointF(x, y)) * scale;
      return drawn.pixelColor(at.toPoint());
    };
    const auto picturesColour = [](const QColor& colour) {
      const QColor cyan(Qt::darkCyan);
      return std::abs(colour.red() - cyan.red()) + std::abs(colour.green() - cyan.green()) +
                 std::abs(colour.blue() - cyan.blue()) <
             12;
    };
    EXPECT_TRUE(picturesColour(pixel(thumbnail->width() / 2, thumbnail->height() / 2)));
    EXPECT_FALSE(picturesColour(pixel(0.5, 0.5))) << "the corner lies outside the rounded frame";
  }
  shot("personal-note-attachment");
  tap(thumbnail);
  QQuickItem* viewer = shown("noteImageViewer");
  ASSERT_NE(viewer, nullptr);
  auto* full = qobject_cast<notes::NoteImage*>(findItem(viewer, s("noteViewerImage")));
  ASSERT_NE(full, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return full->status() == s("ready"); }, kWait));
  EXPECT_EQ(full->imageSize(), QSize(640, 480));
  shot("personal-note-image-viewer");
  tap(shown("noteImageViewerBack"));
  ASSERT_NE(shown("personalNoteEditor"), nullptr);
  // A picked folder goes out as one file "Projekt.zip" beside the picture.
  ASSERT_TRUE(QDir(dir.path()).mkpath(s("Projekt/Skizzen")));
  {
    QFile plan(dir.filePath(s("Projekt/plan.txt")));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write("Plan");
  }
  tap(shown("noteAttachFolder"));
  QObject* folderPicker = imagePage->findChild<QObject*>(s("noteFolderPicker"));
  ASSERT_NE(folderPicker, nullptr);
  // The platform's folder dialog answers with the folder; what the page does with it runs.
  QMetaObject::invokeMethod(folderPicker, "close");
  editor->attachFile(QUrl::fromLocalFile(dir.filePath(s("Projekt"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->attachments()->rowCountValue() == 2 && !editor->busy(); }, kWait))
      << snackText().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("noteFileName").contains(s("Projekt.zip")); }, kWait));
  // The file's tile: a tap opens it, a long press asks and "Löschen" removes it.
  QString zipEvent;
  for (const backend::DizMessage& file : store()->attachmentsOf(photoNoteId)) {
    if (file.kind == backend::DizMessageKind::file) zipEvent = file.eventId;
  }
  ASSERT_FALSE(zipEvent.isEmpty());
  QQuickItem* zipTile = nullptr;
  for (QQuickItem* tile : findItems(m_window->contentItem(), s("noteFileTile"))) {
    if (tile->isVisible()) zipTile = tile;
  }
  ASSERT_NE(zipTile, nullptr);
  // A tap opens it: the file is fetched and a private copy handed to the desktop.
  QList<QUrl> opened;
  shared::setDesktopLauncher([&opened](const QUrl& url) {
    opened.append(url);
    return true;
  });
  const auto desktopBack = qScopeGuard([] { shared::setDesktopLauncher({}); });
  tap(zipTile);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, kWait)) << snackText().toStdString();
  EXPECT_EQ(QFileInfo(opened.first().toLocalFile()).fileName(), s("Projekt.zip"));
  {
    QFile copy(opened.first().toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.read(2) == "PK");
  }
  // Removed, its message is redacted; the picture stays.
  ASSERT_TRUE(diz::testing::holdThrough(m_window, zipTile, [&] {
    QObject* dialog = m_window->findChild<QObject*>(s("noteAttachmentDeleteDialog"));
    return dialog && dialog->property("opened").toBool();
  }));
  shot("personal-note-attachment-delete");
  tap(shown("noteAttachmentDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->attachments()->rowCountValue() == 1; }, kWait))
      << snackText().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleTexts("noteFileName").contains(s("Projekt.zip")); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizMessage& m : store()->timeline()->messageSnapshot()) {
          if (m.eventId == zipEvent) return m.isRedacted;
        }
        return false;
      },
      kWait));
  ASSERT_EQ(store()->attachmentsOf(photoNoteId).size(), 1);
  ASSERT_NO_FATAL_FAILURE(backToList());

  // 4. "Retrospektive" with two sections.
  tap(shown("personalNotesAdd"));
  tap(shown("noteKind_retrospective"));
  auto* retro = page<notes::PersonalTemplateEditorController>("personalTemplateEditor");
  ASSERT_NE(retro, nullptr);
  EXPECT_EQ(textOf(shown("templateEditorHeading")), s("Retrospektive"));
  const QString retroId = retro->noteId();
  ASSERT_NO_FATAL_FAILURE(type(findItem(shown("templateSection_good"), s("templateSectionField")), s("Team")));
  ASSERT_NO_FATAL_FAILURE(type(findItem(shown("templateSection_actions"), s("templateSectionField")), s("Folien")));
  shot("personal-template-editor");
  tap(shown("templateEditorBack"));
  ASSERT_NE(shown("personalNotesScreen"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return store()->note(retroId).has_value(); }, kWait));
  EXPECT_EQ(store()->note(retroId)->templateData, s(R"({"good":"Team","actions":"Folien"})"));
  const QPointer<QQuickItem> retroTile = noteTile(retroId);
  ASSERT_NE(retroTile, nullptr);
  EXPECT_TRUE(textOf(findItem(retroTile, s("personalNotePreview"))).startsWith(s("Was lief gut? 👍")));
  shot("personal-notes-list");
  ASSERT_NO_FATAL_FAILURE(awaitConfirmedWrites());
  ASSERT_EQ(noteTile(retroId), retroTile.data());

  // 5. 70 KB in a section: the page stays with the size message; shortened, back saves and closes.
  ASSERT_TRUE(diz::testing::clickThrough(m_window, retroTile, Qt::LeftButton, 5000));
  retro = page<notes::PersonalTemplateEditorController>("personalTemplateEditor");
  ASSERT_NE(retro, nullptr);
  tap(findItem(shown("templateSection_good"), s("templateSectionField")));
  paste(QString(70 * 1024, QLatin1Char('x')));
  tap(shown("templateEditorBack"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return snackText() == s("Notiz zu groß (max. ~64 KB). Kürze den Text.") && !retro->saving(); }, kWait))
      << snackText().toStdString();
  EXPECT_NE(shown("personalTemplateEditor"), nullptr);
  EXPECT_EQ(store()->note(retroId)->templateData, s(R"({"good":"Team","actions":"Folien"})"));
  ASSERT_NO_FATAL_FAILURE(tapFirstLine(findItem(shown("templateSection_good"), s("templateSectionField"))));
  selectAll();
  diz::testing::typeKeys(m_window, s("kurz"));
  tap(shown("templateEditorBack"));
  ASSERT_NE(shown("personalNotesScreen"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return store()->note(retroId)->templateData == s(R"({"good":"kurz","actions":"Folien"})"); }, kWait));

  // 6. 70 KB pasted into the free note: refused, kept as its draft, restored on reopening.
  tapNote(shopping.id);
  ASSERT_NE(page<notes::PersonalNoteEditorController>("personalNoteEditor"), nullptr);
  tap(bodyEdit());
  paste(QString(70 * 1024, QLatin1Char('y')));
  ASSERT_NO_FATAL_FAILURE(backToList());
  ASSERT_TRUE(QTest::qWaitFor([&] { return hasDraft(shopping.id); }, kWait));
  EXPECT_EQ(store()->note(shopping.id)->body, s("Milch"));
  // No plain copy of the draft in the preferences.
  EXPECT_EQ(preferences->getBool(s("note_draft_") + shopping.id), true);
  tapNote(shopping.id);
  editor = page<notes::PersonalNoteEditorController>("personalNoteEditor");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return snackText() == s("Nicht synchronisierter Entwurf wiederhergestellt."); }, kWait));
  EXPECT_EQ(textOf(shown("personalNoteTitleField")), s("Einkauf"));
  EXPECT_GT(textOf(bodyEdit()).size(), 70 * 1024);
  shot("personal-note-draft");
  // The editor's view shows a part of the long text; a click there puts the cursor in it.
  tap(shown("personalNoteBody"));
  selectAll();
  diz::testing::typeKeys(m_window, s("Brot"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(bodyEdit()) == s("Brot"); }, kWait)) << textOf(bodyEdit()).size();
  ASSERT_NO_FATAL_FAILURE(backToList());
  ASSERT_TRUE(QTest::qWaitFor([&] { return store()->note(shopping.id)->body == s("Brot"); }, kWait))
      << store()->note(shopping.id)->body.left(60).toStdString() << " draft " << hasDraft(shopping.id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !hasDraft(shopping.id); }, kWait));

  // The note menu and the move sheet: the photo note into "Arbeit".
  tapNote(photoNoteId, "personalNoteMenu");
  ASSERT_NE(shown("noteMenuDelete"), nullptr);
  shot("personal-notes-note-menu");
  tap(shown("noteMenuMove"));
  ASSERT_NE(shown("noteMoveTarget_home"), nullptr);
  shot("personal-notes-move-sheet");
  tap(shown("noteMoveTarget_Arbeit"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store()->notesInFolder(folderId).size() == 2; }, kWait));

  // 7. Bernd on the same device after Anna's sign-out: his own empty list.
  runTask(composition->signOut(), 120000);
  launch();
  ASSERT_TRUE(
      runTask(composition->controller().signInWithPassword(q(account("bernd-privat")), QString::fromLatin1(kPassword)),
              120000));
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([this] { return plugins::AccountPlugins::find(*graph) != nullptr; }, kWait));
  list = openNotes();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->errorText(), QString());
  EXPECT_TRUE(list->empty());
  ASSERT_NE(shown("personalNotesEmpty"), nullptr);
  EXPECT_TRUE(store()->notes().isEmpty());
  shot("personal-notes-bernd");
}

// A note's links, clicked where they stand in its editor once it opens again from the list,
// leave only through the app's link opener: the web page reaches the desktop, the local file and
// the script never.
TEST_F(PersonalNotesAppFlow, ANotesLinksOpenOnlyThroughTheLinkOpener) {
  ASSERT_NO_FATAL_FAILURE(signIn("anna-privat-links"));
  showRouterView(480, 900);
  notes::PersonalNotesController* list = openNotes();
  ASSERT_NE(list, nullptr);
  tap(shown("personalNotesAdd"));
  tap(shown("noteKind_free"));
  auto* editor = page<notes::PersonalNoteEditorController>("personalNoteEditor");
  ASSERT_NE(editor, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("personalNoteTitleField"), s("Verweise")));
  // The body as a note written elsewhere brings it: three linked words.
  auto* document = shown("personalNoteBody")->property("document").value<plugins::RichDocument*>();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->document().loadDeltaJson(diz::testing::kEditorLinksDelta));
  ASSERT_NO_FATAL_FAILURE(backToList());
  std::optional<PersonalNote> stored;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        stored = noteTitled(s("Verweise"));
        return stored && stored->deltaJson.value_or(QString()).contains(s("https://example.org/plan"));
      },
      kWait));
  ASSERT_NO_FATAL_FAILURE(awaitConfirmedWrites());

  diz::testing::DesktopLaunches launches;
  ASSERT_NO_FATAL_FAILURE(tapNote(stored->id));
  ASSERT_NE(page<notes::PersonalNoteEditorController>("personalNoteEditor"), nullptr);
  QQuickItem* body = bodyEdit();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(body).contains(s("Plan")); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("personalNotesScreen") || !find("personalNotesScreen")->isVisible(); },
                              kWait));
  ASSERT_TRUE(diz::testing::clickEditorLinks(m_window, body));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !launches.urls().isEmpty(); }, kWait));
  EXPECT_EQ(launches.urls(), QList<QUrl>{diz::testing::kWebLink});
  ASSERT_NO_FATAL_FAILURE(backToList());
}

}  // namespace
}  // namespace diz::app::personal_notes_app_flow
