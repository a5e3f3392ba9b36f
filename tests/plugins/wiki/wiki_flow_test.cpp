// The community wiki end to end in the app as its start composes it, with the real native library
// against the local servers over HTTPS, through the app's own openers: Anna (level 100) opens the
// space's module "Community-Wiki" from its route, sees the empty wiki, adds "Regeln" and "FAQ" in
// the category manager, writes "Hausordnung" in "Regeln" with a heading, a bullet and pasted text
// in another font, finds it by "HAUS", opens its view, deletes "Regeln" (the article moves to
// "Ohne Kategorie") and is refused an article of 28,001 delta units; at level 0 she sees no writing
// control. The server holds the wiki only
// as the vault's envelopes. Bernd is an account of the client API only: he joins the space, reads
// its state from the server and cannot open the envelopes.

#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "editor_links.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/wiki/wiki_records.h"
#include "plugins/wiki/wiki_screens.h"
#include "plugins/wiki/wiki_service.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::wiki_flow {
namespace {

using diz::testing::runTask;
namespace wiki = plugins::wiki;

class WikiFlow : public PluginScreensFlow {
 protected:
  nlohmann::json getJson(const std::string& path, const std::string& token) {
    httplib::Client client = homeserverClient();
    const httplib::Result answer = client.Get(path, httplib::Headers{{"Authorization", "Bearer " + token}});
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  // The back arrow of the page on top: the one visible.
  void back() {
    QQuickItem* arrow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* item : findItems(m_window->contentItem(), QStringLiteral("backArrow"))) {
            if (item->isVisible()) arrow = item;
          }
          return arrow != nullptr;
        },
        kWait));
    tap(arrow);
  }
  bool visibleNamed(const char* name) {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  QString warnings() const { return m_qmlWarnings.join(QLatin1Char('\n')); }
};

TEST_F(WikiFlow, TheModerationWritesTheWikiAndTheServerHoldsOnlyEnvelopes) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-wiki", "bernd-wiki", bernd));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Hausverein"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bernd.token).is_null());
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("community_wiki")), kWait);

  // 1. The module route: the empty wiki of a moderator.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/community_wiki"));
  QQuickItem* screen = shown("wikiScreen");
  ASSERT_NE(screen, nullptr) << warnings().toStdString();
  auto* wikiScreen = screen->property("controller").value<wiki::WikiScreenController*>();
  ASSERT_NE(wikiScreen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return wikiScreen->found() && wikiScreen->canEdit(); }, kWait));
  EXPECT_EQ(visibleTexts("wikiEmptyText"), QStringList{QStringLiteral("Noch keine Artikel. Leg den ersten an!")});
  EXPECT_TRUE(visibleNamed("wikiNewArticle"));
  saveShot(m_window, QStringLiteral("wiki-empty"));

  // The categories "Regeln" and "FAQ" through the sheet.
  tap(shown("wikiManageCategories"));
  for (const QString& name : {QStringLiteral("Regeln"), QStringLiteral("FAQ")}) {
    QQuickItem* field = shown("wikiNewCategory");
    ASSERT_NE(field, nullptr);
    ASSERT_NO_FATAL_FAILURE(type(field, name));
    tap(shown("wikiAddCategory"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("wikiNewCategory")).isEmpty(); }, kWait))
        << ui::SnackBarHost::instance().text().toStdString();
  }
  wiki::WikiService& service = wiki::WikiService::of(*graph);
  ASSERT_EQ(service.categories(space).size(), 2);
  const QString rules = service.categories(space).at(0).id;
  EXPECT_EQ(service.categories(space).at(0).name, QStringLiteral("Regeln"));
  saveShot(m_window, QStringLiteral("wiki-categories"));
  tap(shown("wikiCategoriesClose"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return wikiScreen->sections().size() == 2; }, kWait));

  // 2. "Hausordnung" in "Regeln": a heading, a bullet, a paste in another font.
  tap(shown("wikiNewArticle"));
  QQuickItem* editorPage = shown("wikiArticleEditor");
  ASSERT_NE(editorPage, nullptr) << warnings().toStdString();
  auto* editor = editorPage->property("controller").value<wiki::WikiArticleEditorController*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("wikiArticleTitle"), QStringLiteral("Hausordnung")));
  tap(shown("wikiArticleCategory"));
  tap(shown("wikiCategoryOption_1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->chosenCategory() == rules; }, kWait));
  QQuickItem* body = shown("richTextEdit");
  ASSERT_NE(body, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(body, QStringLiteral("Ruhezeiten")));
  tap(shown("format_h1"));
  press(Qt::Key_End);
  press(Qt::Key_Return);
  // The new line takes the heading along: off again, then a bullet.
  tap(shown("format_h1"));
  diz::testing::typeKeys(m_window, QStringLiteral("Ab 22 Uhr leise"));
  tap(shown("format_bullet"));
  press(Qt::Key_End);
  press(Qt::Key_Return);
  auto* pasted = new QMimeData;
  pasted->setHtml(QStringLiteral(R"(<span style="font-family:'Courier New'; font-size:28pt">Eingefügt</span>)"));
  pasted->setText(QStringLiteral("Eingefügt"));
  QGuiApplication::clipboard()->setMimeData(pasted);
  diz::testing::pressKey(m_window, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(body).contains(QStringLiteral("Eingefügt")); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, kWait));
  saveShot(m_window, QStringLiteral("wiki-editor"));
  tap(shown("wikiSaveArticle"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !service.articles(space).isEmpty() && shown("wikiScreen"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const wiki::WikiArticle article = service.articles(space).at(0);
  const Json stored = graph->roomStateAccess().readState(space, wiki::kWikiArticleType, article.id).value_or(Json());
  QStringList keys;
  for (auto it = stored.begin(); it != stored.end(); ++it) keys.append(QString::fromStdString(it.key()));
  EXPECT_EQ(keys,
            (QStringList{QStringLiteral("title"), QStringLiteral("delta"), QStringLiteral("plain"),
                         QStringLiteral("category_id"), QStringLiteral("created_by"), QStringLiteral("created_at"),
                         QStringLiteral("updated_by"), QStringLiteral("updated_at")}));
  EXPECT_EQ(stored.value("created_at", std::string()), stored.value("updated_at", std::string("-")));
  EXPECT_EQ(stored.value("category_id", std::string()), rules.toStdString());
  const std::string delta = stored.value("delta", std::string());
  EXPECT_EQ(delta.find("\"font\""), std::string::npos) << delta;
  EXPECT_EQ(delta.find("\"size\""), std::string::npos) << delta;
  EXPECT_NE(delta.find("Eingefügt"), std::string::npos) << delta;
  EXPECT_NE(delta.find(R"({"insert":"Ruhezeiten"},{"insert":"\n","attributes":{"header":1}},)"
                       R"({"insert":"Ab 22 Uhr leise"},{"insert":"\n","attributes":{"list":"bullet"}},)"
                       R"({"insert":"Eingefügt"})"),
            std::string::npos)
      << delta;
  EXPECT_EQ(article.title, QStringLiteral("Hausordnung"));

  // The server holds the article and the categories only as the vault's envelopes.
  for (const auto& [type, key] :
       {std::pair{wiki::kWikiArticleType, article.id}, std::pair{wiki::kWikiCategoryType, rules}}) {
    const std::string path =
        "/_matrix/client/v3/rooms/" + escaped(space) + "/state/" + type.toStdString() + "/" + escaped(key);
    nlohmann::json held;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          held = getJson(path, bernd.token);
          return !held.is_null() && held.contains("ct");
        },
        kWait))
        << held.dump();
    EXPECT_EQ(held.dump().find("Hausordnung"), std::string::npos);
    EXPECT_EQ(held.dump().find("Regeln"), std::string::npos);
  }

  // 3. The sections, the search by "HAUS", the article's view with edit and delete.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("wikiSectionCount").join(QLatin1Char(',')) == QStringLiteral("1,0"); }, kWait))
      << visibleTexts("wikiSectionCount").join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(visibleTexts("wikiSectionCount"), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
  EXPECT_EQ(visibleTexts("wikiSectionEmpty"), QStringList{QStringLiteral("Keine Artikel in dieser Kategorie.")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleNamed("wikiArticleEditor"); }, kWait));
  saveShot(m_window, QStringLiteral("wiki-sections"));
  ASSERT_NO_FATAL_FAILURE(type(shown("wikiSearch"), QStringLiteral("HAUS")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return wikiScreen->hits().size() == 1; }, kWait));
  EXPECT_TRUE(visibleNamed("wikiSearchClear"));
  saveShot(m_window, QStringLiteral("wiki-search"));
  const QByteArray tile = (QStringLiteral("wikiArticle_") + article.id).toUtf8();
  tap(shown(tile.constData()));
  QQuickItem* view = shown("wikiArticleScreen");
  ASSERT_NE(view, nullptr) << warnings().toStdString();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleNamed("wikiEditArticle") && visibleNamed("wikiDeleteArticle"); }, kWait));
  EXPECT_TRUE(textOf(find("wikiArticleUpdated")).startsWith(QStringLiteral("Aktualisiert am ")));
  EXPECT_TRUE(textOf(find("richTextEdit")).contains(QStringLiteral("Ab 22 Uhr leise")));
  // The push is over once the wiki below is hidden.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, kWait));
  saveShot(m_window, QStringLiteral("wiki-article"));
  tap(shown("wikiDeleteArticle"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleNamed("wikiDeleteArticleCancel"); }, kWait));
  saveShot(m_window, QStringLiteral("wiki-delete-article"));
  tap(shown("wikiDeleteArticleCancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleNamed("wikiDeleteArticleCancel"); }, kWait));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_NE(shown("wikiScreen"), nullptr);
  tap(shown("wikiSearchClear"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !wikiScreen->searching(); }, kWait));

  // 5. "FAQ" renamed to "Fragen", "Regeln" deleted: "Hausordnung" under "Ohne Kategorie".
  tap(shown("wikiManageCategories"));
  const QString faq = service.categories(space).at(1).id;
  const QByteArray rename = (QStringLiteral("wikiCategoryRename_") + faq).toUtf8();
  tap(shown(rename.constData()));
  ASSERT_NO_FATAL_FAILURE(type(shown("wikiRenameField"), QStringLiteral(" Fragen ")));
  saveShot(m_window, QStringLiteral("wiki-rename"));
  tap(shown("wikiRenameSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.categories(space).at(1).name == QStringLiteral("Fragen"); }, kWait));
  const QByteArray remove = (QStringLiteral("wikiCategoryDelete_") + rules).toUtf8();
  tap(shown(remove.constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleNamed("wikiDeleteCategoryConfirm"); }, kWait));
  tap(shown("wikiDeleteCategoryConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.categories(space).size() == 1; }, kWait));
  tap(shown("wikiCategoriesClose"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QVariantList sections = wikiScreen->sections();
        return sections.size() == 2 && sections.at(1).toMap().value(QStringLiteral("uncategorised")).toBool();
      },
      kWait));
  EXPECT_EQ(wikiScreen->sections().at(1).toMap().value(QStringLiteral("count")).toInt(), 1);
  saveShot(m_window, QStringLiteral("wiki-uncategorised"));

  // 6. 28,001 delta units: refused, the stored article as before.
  const std::string before = graph->roomStateAccess().readState(space, wiki::kWikiArticleType, article.id)->dump();
  const QString tooLong =
      QStringLiteral(R"([{"insert":")") + QString(27984, QLatin1Char('a')) + QStringLiteral(R"(\n"}])");
  ASSERT_EQ(tooLong.size(), 28001);
  QString refusal;
  try {
    runTask(service.saveArticle(space, article.id, QStringLiteral("Hausordnung"), tooLong, QStringLiteral("a"),
                                std::nullopt),
            kWait);
  } catch (const DizError& error) {
    refusal = error.message();
  }
  EXPECT_EQ(refusal, QStringLiteral("Der Artikel ist zu lang. Bitte kürzen oder aufteilen."));
  EXPECT_EQ(graph->roomStateAccess().readState(space, wiki::kWikiArticleType, article.id)->dump(), before);

  // A member's view: Anna's own level down to 0, the wiki opened again through its route; no
  // writing control anywhere, the article found and shown.
  const std::string levelsPath = "/_matrix/client/v3/rooms/" + escaped(space) + "/state/m.room.power_levels/";
  nlohmann::json levels = getJson(levelsPath, annaToken());
  ASSERT_FALSE(levels.is_null());
  levels["users"][graph->mirrorService().userId().value_or(QString()).toStdString()] = 0;
  ASSERT_FALSE(call("PUT", levelsPath, annaToken(), levels).is_null());
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().ownPowerLevel(space) == 0; }, kWait));
  const QPointer<QQuickItem> memberBefore(screen);
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/community_wiki"));
  // The route builds its screen afresh: the old one goes first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return memberBefore.isNull(); }, kWait));
  screen = shown("wikiScreen");
  ASSERT_NE(screen, nullptr);
  wikiScreen = screen->property("controller").value<wiki::WikiScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return wikiScreen->found() && !wikiScreen->canEdit(); }, kWait));
  EXPECT_FALSE(visibleNamed("wikiNewArticle"));
  EXPECT_FALSE(visibleNamed("wikiManageCategories"));
  EXPECT_EQ(wikiScreen->sections().size(), 2) << "the categories and articles Anna wrote at level 100 still count";
  ASSERT_NO_FATAL_FAILURE(type(shown("wikiSearch"), QStringLiteral("HAUS")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return wikiScreen->hits().size() == 1; }, kWait));
  tap(shown(tile.constData()));
  view = shown("wikiArticleScreen");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("wikiArticleHeading")) == QStringLiteral("Hausordnung"); }, kWait));
  EXPECT_FALSE(visibleNamed("wikiEditArticle"));
  EXPECT_FALSE(visibleNamed("wikiDeleteArticle"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, kWait));
  saveShot(m_window, QStringLiteral("wiki-member-article"));
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << warnings().toStdString();
}

// An article's links, clicked where they stand in its view and in its editor, leave only through
// the app's link opener: the web page reaches the desktop, the local file and the script never.
TEST_F(WikiFlow, AnArticlesLinksOpenOnlyThroughTheLinkOpenerInItsViewAndEditor) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  ASSERT_NO_FATAL_FAILURE(signIn("anna-wiki-links"));
  showRouterView(480, 900);
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Linkverein"), std::nullopt), kWait);
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("community_wiki")), kWait);
  wiki::WikiService& service = wiki::WikiService::of(*graph);
  const QString articleId =
      runTask(service.saveArticle(space, std::nullopt, QStringLiteral("Verweise"), diz::testing::kEditorLinksDelta,
                                  QStringLiteral("Datei\nSkript\nPlan"), std::nullopt),
              kWait);
  diz::testing::DesktopLaunches launches;

  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/community_wiki"));
  QQuickItem* screen = shown("wikiScreen");
  ASSERT_NE(screen, nullptr) << warnings().toStdString();
  const QByteArray tile = (QStringLiteral("wikiArticle_") + articleId).toUtf8();
  tap(shown(tile.constData()));
  QQuickItem* view = shown("wikiArticleScreen");
  ASSERT_NE(view, nullptr) << warnings().toStdString();
  QQuickItem* text = findItem(shown("wikiArticleText"), QStringLiteral("richTextEdit"));
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(text).contains(QStringLiteral("Plan")); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, kWait));
  ASSERT_TRUE(diz::testing::clickEditorLinks(m_window, text));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !launches.urls().isEmpty(); }, kWait));
  EXPECT_EQ(launches.urls(), QList<QUrl>{diz::testing::kWebLink});

  tap(shown("wikiEditArticle"));
  ASSERT_NE(shown("wikiArticleEditor"), nullptr) << warnings().toStdString();
  QQuickItem* body = findItem(shown("wikiArticleBody"), QStringLiteral("richTextEdit"));
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(body).contains(QStringLiteral("Plan")); }, kWait));
  // The push is over once the view below is hidden.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, kWait));
  ASSERT_TRUE(diz::testing::clickEditorLinks(m_window, body));
  ASSERT_TRUE(QTest::qWaitFor([&] { return launches.urls().size() == 2; }, kWait));
  EXPECT_EQ(launches.urls(), (QList<QUrl>{diz::testing::kWebLink, diz::testing::kWebLink}));
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << warnings().toStdString();
}

}  // namespace
}  // namespace diz::app::wiki_flow
