import QtQuick
import QtQuick.Controls
import Vynora.Shared

// The caption above a group of trips.
Label {
    objectName: "tripSection"
    textFormat: Text.PlainText
    color: Theme.textSecondary
    font.pixelSize: Theme.textSmall
    font.weight: Font.Bold
    font.letterSpacing: Theme.sectionLetterSpacing
    bottomPadding: Theme.spacingSmall
}
