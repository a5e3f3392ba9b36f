pragma Singleton
import QtQuick

// The sizes of the personal tools hub, the favourites rail, the colour choice and the unsaved
// change cards, beside the theme's.
QtObject {
    // The rail's column and its buttons.
    readonly property real railWidth: 58
    readonly property real railButton: 44
    readonly property int railTooltipDelay: 400
    readonly property int dragAnimationMs: 200
    // The hub's sections.
    readonly property int sectionFadeMs: 200
    readonly property real sectionIconBox: 36
    readonly property real tileIconBox: 40
    // A tool card's description is cut after this many lines.
    readonly property int cardDescriptionLines: 4
    readonly property real sectionIconOpacity: 0.15
    // The colour choice.
    readonly property real colorCircle: 26
    readonly property real colorSpacing: 6
    readonly property real colorRing: 2.5
    // The unsaved change cards.
    readonly property real cardSideMargin: 16
    readonly property real cardVerticalMargin: 6
    readonly property real cardPadding: 12
    readonly property real cardStatusIcon: 18
    readonly property real cardStatusText: 12
    readonly property real explanationText: 13
}
