/*
 * Lets a template written once for a record type look up at compile time the three names that
 * differ between kinds. Code holding only the type Record asks TravelKind<Record> and needs no
 * switch or runtime table. The three names are independent of each other, so none can be derived
 * from another.
 */
#pragma once

// The seven record kinds by type: their event type, id prefix and key in the personal document,
// for the stores' generic writes and reads.

#include "plugins/travel/travel_records.h"

#include <QString>

namespace diz::plugins::travel {

// Declared but not defined, so using a type without a specialization below fails to compile
// instead of yielding empty names.
template <class Record>
struct TravelKind;

template <>
struct TravelKind<TravelTrip> {
  static const QString& type() { return kTripType; }
  static QString prefix() { return QStringLiteral("trip"); }
  // Names a list inside stored documents: after a change here, lists saved under the old key are
  // no longer found.
  static constexpr const char* documentKey = "trips";
};
template <>
struct TravelKind<TravelLeg> {
  static const QString& type() { return kLegType; }
  static QString prefix() { return QStringLiteral("leg"); }
  static constexpr const char* documentKey = "legs";
};
template <>
struct TravelKind<TravelStay> {
  static const QString& type() { return kStayType; }
  static QString prefix() { return QStringLiteral("stay"); }
  static constexpr const char* documentKey = "stays";
};
template <>
struct TravelKind<TravelDocument> {
  static const QString& type() { return kDocumentType; }
  // Shorter than the document key "documents"; the two are not interchangeable.
  static QString prefix() { return QStringLiteral("doc"); }
  static constexpr const char* documentKey = "documents";
};
template <>
struct TravelKind<TravelPackingItem> {
  static const QString& type() { return kPackingType; }
  static QString prefix() { return QStringLiteral("pack"); }
  static constexpr const char* documentKey = "packing";
};
template <>
struct TravelKind<TravelExpense> {
  static const QString& type() { return kExpenseType; }
  static QString prefix() { return QStringLiteral("exp"); }
  static constexpr const char* documentKey = "expenses";
};
template <>
struct TravelKind<TravelAgendaItem> {
  static const QString& type() { return kAgendaType; }
  static QString prefix() { return QStringLiteral("ag"); }
  static constexpr const char* documentKey = "agenda";
};

}  // namespace diz::plugins::travel
