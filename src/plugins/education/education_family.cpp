/*
 * Registers the education family: two board lists for video libraries, one for course plans, and
 * the translations. beginFamily names the family before any row is added, so it stays first. The
 * German texts given here are also the keys of the rows in educationTexts.
 */
#include "plugins/education/education_family.h"

#include "plugins/education/course_plan_service.h"
#include "plugins/education/education_texts.h"
#include "plugins/education/video_course_service.h"
#include "plugins/framework/family_registry.h"

#include <QString>

namespace diz::education {

void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("education"));
  plugins::BoardListKind videos{
      QStringLiteral("videokurs_start"),
      QStringLiteral("Neue Bibliothek"),
      QStringLiteral("z. B. Schulungen 2026"),
      plugins::kWhereDoesItBelong,
      QStringLiteral("Die Kurse dieser Bibliothek verschwinden aus dem Kanal. Die Videodateien räumt "
                     "der Server danach selbst weg — das kann einen Tag dauern, und der Platz wird "
                     "erst dann wieder frei."),
      QStringLiteral("Bibliothek umbenennen"),
      QStringLiteral("z. B. Schulungen 2026"),
      QStringLiteral("videokurs.library"),
      {QStringLiteral("com.diz.videokurs.config"), QStringLiteral("com.diz.videokurs.kurs"),
       QStringLiteral("com.diz.videokurs.lektion")},
      plugins::BoardExtra::VideoLibrary,
      plugins::boardServiceOf<VideoCourseService>()};
  registry.addBoardList(videos);
  // Reuses the filled row, so both video plugins differ in their id alone and an edit above
  // reaches both.
  videos.pluginId = QStringLiteral("videokurs_pro");
  registry.addBoardList(videos);
  // Filled by position: the two empty braces stand where the video row has its rename title and
  // example, so they can't be dropped.
  registry.addBoardList(
      {QStringLiteral("kursplan"),
       QStringLiteral("Neuer Kursplan"),
       QStringLiteral("z. B. Kursangebot"),
       plugins::kWhereDoesItBelong,
       QStringLiteral("Kurse, Termine und Anmeldungen dieses Plans sind danach nicht mehr erreichbar. Die "
                      "Kursräume bleiben bestehen."),
       {},
       {},
       QStringLiteral("kursplan.board"),
       {QStringLiteral("com.diz.kursplan.config")},
       plugins::BoardExtra::None,
       plugins::boardServiceOf<CoursePlanService>()});
  registry.addTranslations(educationTexts());
}

}  // namespace diz::education
