#pragma once

// The eleven categories of shopping items, their stored names and German display names, and the
// detection of an item's category from its text by the fixed keyword table: the first keyword in
// table order that the lower-cased text holds decides. Keywords of four or more characters match
// anywhere in the text, the short ones only as words of their own.

#include <QString>

#include <array>

namespace diz::plugins::lists {

// In the order of the groups on the list screen and of the editor's choices.
enum class ShoppingCategory { produce, bakery, dairy, meat, frozen, pantry, spices, sweets, drinks, household, other };

inline constexpr std::array<ShoppingCategory, 11> kShoppingCategories = {
    ShoppingCategory::produce, ShoppingCategory::bakery,    ShoppingCategory::dairy,  ShoppingCategory::meat,
    ShoppingCategory::frozen,  ShoppingCategory::pantry,    ShoppingCategory::spices, ShoppingCategory::sweets,
    ShoppingCategory::drinks,  ShoppingCategory::household, ShoppingCategory::other};

// The stored name ("produce", ...).
QString shoppingCategoryName(ShoppingCategory category);
// The value whose name equals the text exactly, else other.
ShoppingCategory shoppingCategoryFromName(const QString& name);
// "Obst & Gemüse", ...: shown in German in every language.
QString shoppingCategoryDisplayName(ShoppingCategory category);

// The category of an item text; other for an empty or blank text and when no keyword matches.
ShoppingCategory detectShoppingCategory(const QString& text);
// Whether the lower-cased text holds the keyword (a short one only as a word of its own).
bool matchesShoppingKeyword(const QString& loweredText, const QString& keyword);

}  // namespace diz::plugins::lists
