import QtQuick
import QtQuick.Controls
import Vynora.Shared

// A section heading of the debug protocol: bold, with room above.
Label {
    textFormat: Text.PlainText
    font.bold: true
    font.pixelSize: Theme.textLarge
    color: Theme.textPrimary
    topPadding: Theme.spacingLarge
    bottomPadding: Theme.spacingSmall
}
