/*
 * Maps shopping categories to their stored and display texts and sorts item texts into categories
 * by keyword. The enumeration's value is the index into the text table, while detection walks a
 * separate keyword table whose row order decides between several hits. That table is built on the
 * first detection and takes the patterns of its short keywords from a shared cache, which
 * matchesShoppingKeyword uses too.
 */
#include "plugins/lists/shopping/shopping_category.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QRegularExpression>

#include <initializer_list>
#include <map>

namespace diz::plugins::lists {

namespace {

// Found by position, so a new category needs its entry at the same place here as in the
// enumeration.
struct CategoryText {
  const char* name;
  const char16_t* display;
};

// In enumeration order.
constexpr CategoryText kTexts[] = {
    {"produce", u"Obst & Gemüse"},  {"bakery", u"Backwaren & Backzutaten"},
    {"dairy", u"Molkereiprodukte"}, {"meat", u"Fleisch & Fisch"},
    {"frozen", u"Tiefkühl"},        {"pantry", u"Vorrat & Trockenes"},
    {"spices", u"Gewürze"},         {"sweets", u"Süßes & Snacks"},
    {"drinks", u"Getränke"},        {"household", u"Haushalt & Drogerie"},
    {"other", u"Sonstiges"},
};

// Row order settles texts that fit several rows: "milchshake" is a drink because drinks come
// before the "milch" of dairy, and "paprikapulver" is a spice because spices come before the
// "paprika" of produce. Keywords must be in lower case, since they are compared with lower-cased
// text.
struct KeywordRow {
  ShoppingCategory category;
  std::initializer_list<const char16_t*> keywords;
};

// Tried in this order (not the enumeration's), each row's keywords in their order.
const KeywordRow kRows[] = {
    {ShoppingCategory::drinks,
     {u"wasser", u"saft", u"cola", u"limo", u"bier", u"wein", u"sekt", u"kaffee", u"tee", u"milchshake", u"smoothie",
      u"sprudel", u"schorle", u"radler"}},
    {ShoppingCategory::dairy,
     {u"milch", u"butter", u"käse", u"joghurt", u"jogurt", u"quark", u"sahne", u"schmand", u"creme fraiche",
      u"crème fraîche", u"frischkäse", u"mozzarella", u"feta", u"ei", u"eier"}},
    {ShoppingCategory::bakery,
     {u"brot",        u"brötchen",     u"semmel",    u"baguette", u"toast",      u"croissant",   u"brezel",
      u"kuchen",      u"zwieback",     u"mehl",      u"hefe",     u"backpulver", u"zucker",      u"vanillezucker",
      u"puderzucker", u"speisestärke", u"backkakao", u"marzipan", u"kuvertüre",  u"backmischung"}},
    {ShoppingCategory::spices,
     {u"salz",
      u"pfeffer",
      u"paprikapulver",
      u"curry",
      u"kurkuma",
      u"zimt",
      u"muskat",
      u"oregano",
      u"thymian",
      u"rosmarin",
      u"majoran",
      u"kümmel",
      u"chili",
      u"cayenne",
      u"ingwerpulver",
      u"knoblauchpulver",
      u"lorbeer",
      u"gewürz",
      u"kräuter der provence",
      u"vanille"}},
    {ShoppingCategory::meat,
     {u"fleisch", u"hack", u"hähnchen", u"huhn", u"pute", u"rind", u"schwein", u"steak", u"wurst", u"salami",
      u"schinken", u"speck", u"fisch", u"lachs", u"thunfisch", u"garnelen"}},
    {ShoppingCategory::frozen,
     {u"tiefkühl", u"tk", u"pizza", u"pommes", u"eis", u"eiscreme", u"speiseeis", u"eiswürfel", u"fischstäbchen"}},
    {ShoppingCategory::produce,
     {u"apfel",      u"äpfel",   u"banane",  u"orange",   u"zitrone",  u"birne",      u"traube",   u"beere",
      u"erdbeer",    u"himbeer", u"tomate",  u"gurke",    u"salat",    u"paprika",    u"zwiebel",  u"knoblauch",
      u"kartoffel",  u"möhre",   u"karotte", u"brokkoli", u"zucchini", u"aubergine",  u"spinat",   u"pilz",
      u"champignon", u"avocado", u"obst",    u"gemüse",   u"kräuter",  u"petersilie", u"basilikum"}},
    {ShoppingCategory::sweets,
     {u"schokolade", u"schoko", u"keks", u"bonbon", u"gummibär", u"chips", u"süßigkeit", u"riegel", u"nuss", u"nüsse",
      u"erdnuss", u"popcorn"}},
    {ShoppingCategory::pantry,
     {u"nudel",        u"pasta",     u"reis",           u"essig",   u"sauce",    u"soße",     u"ketchup",
      u"senf",         u"mayo",      u"konserve",       u"dose",    u"linsen",   u"bohnen",   u"müsli",
      u"haferflocken", u"marmelade", u"honig",          u"brühe",   u"couscous", u"grieß",    u"öl",
      u"olivenöl",     u"rapsöl",    u"sonnenblumenöl", u"sesamöl", u"kokosöl",  u"speiseöl", u"bratöl"}},
    {ShoppingCategory::household,
     {u"spülmittel", u"waschmittel", u"putzmittel",  u"klopapier",  u"toilettenpapier", u"küchenrolle",
      u"müllbeutel", u"müllsack",    u"zahnpasta",   u"zahnbürste", u"shampoo",         u"duschgel",
      u"seife",      u"windel",      u"taschentuch", u"schwamm",    u"alufolie",        u"frischhaltefolie",
      u"batterie",   u"glühbirne"}},
};

// The short keywords' patterns, each compiled on its first use and kept for the process (the
// map's nodes do not move, so the table below holds them by address).
const QRegularExpression& shortKeywordPattern(const QString& keyword) {
  // The lock covers both search and insertion, so concurrent callers cannot disturb the map. The
  // returned reference stays valid after unlocking because entries are never erased.
  static QMutex guard;
  static std::map<QString, QRegularExpression> patterns;
  const QMutexLocker lock(&guard);
  auto it = patterns.find(keyword);
  if (it == patterns.end()) {
    // Only lower-case letters count as part of a word; digits, spaces and hyphens end it. So "tk"
    // is found in "tk-pizza", but "ei" is not found in "eis". The letters are filled in before the
    // keyword is joined on, and escaping keeps the keyword literal.
    const QString letters = QStringLiteral("a-zäöüß");
    QRegularExpression pattern(QStringLiteral("(?<![%1])").arg(letters) + QRegularExpression::escape(keyword) +
                               QStringLiteral("(?![%1])").arg(letters));
    // Compiles the pattern now, before it is stored, instead of at its first match.
    pattern.optimize();
    it = patterns.emplace(keyword, std::move(pattern)).first;
  }
  return it->second;
}

// A null pattern means a plain substring search for the text.
struct Keyword {
  QString text;
  // Short keywords only.
  const QRegularExpression* pattern = nullptr;
};

struct CompiledRow {
  ShoppingCategory category;
  QList<Keyword> keywords;
};

// The table as texts and patterns, made once.
const QList<CompiledRow>& compiledRows() {
  static const QList<CompiledRow> rows = [] {
    QList<CompiledRow> made;
    for (const KeywordRow& row : kRows) {
      CompiledRow compiled{row.category, {}};
      for (const char16_t* keyword : row.keywords) {
        Keyword entry{QString::fromUtf16(keyword)};
        // The limit of four must agree with matchesShoppingKeyword: "eier" gets no pattern and
        // matches anywhere, "ei" gets one.
        if (entry.text.size() < 4) entry.pattern = &shortKeywordPattern(entry.text);
        compiled.keywords.append(std::move(entry));
      }
      made.append(std::move(compiled));
    }
    return made;
  }();
  return rows;
}

}  // namespace

// The index is not checked, so the value must be one of the enumeration's.
QString shoppingCategoryName(ShoppingCategory category) {
  return QString::fromLatin1(kTexts[static_cast<int>(category)].name);
}

// The comparison is case-sensitive: "dairy" gives dairy, "Dairy" gives other. An unknown name is
// not kept, as turning the result back into a name gives "other".
ShoppingCategory shoppingCategoryFromName(const QString& name) {
  for (ShoppingCategory category : kShoppingCategories) {
    if (name == QLatin1String(kTexts[static_cast<int>(category)].name)) return category;
  }
  return ShoppingCategory::other;
}

QString shoppingCategoryDisplayName(ShoppingCategory category) {
  return QString::fromUtf16(kTexts[static_cast<int>(category)].display);
}

// The text must already be lower-cased, as nothing is converted here. Each new short keyword
// passed in adds a pattern that stays in the cache.
bool matchesShoppingKeyword(const QString& loweredText, const QString& keyword) {
  if (keyword.size() >= 4) return loweredText.contains(keyword);
  return shortKeywordPattern(keyword).match(loweredText).hasMatch();
}

// Takes the first hit and weighs nothing: "Apfelsaft" becomes "apfelsaft", hits "saft" in the
// drinks row and never reaches "apfel" in produce.
ShoppingCategory detectShoppingCategory(const QString& text) {
  const QString lowered = text.toLower();
  // Trimming serves only this blank check; the search runs on the untrimmed text.
  if (lowered.trimmed().isEmpty()) return ShoppingCategory::other;
  for (const CompiledRow& row : compiledRows()) {
    for (const Keyword& keyword : row.keywords) {
      const bool hit = keyword.pattern ? keyword.pattern->match(lowered).hasMatch() : lowered.contains(keyword.text);
      if (hit) return row.category;
    }
  }
  return ShoppingCategory::other;
}

}  // namespace diz::plugins::lists
