import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// The head of a section of a people list ("MEINE KONTAKTE", "WEITERE NUTZER").
Label {
    Layout.fillWidth: true
    topPadding: Theme.spacingMedium
    bottomPadding: Theme.spacingSmall
    leftPadding: Theme.spacingMedium
    textFormat: Text.PlainText
    color: Theme.textSecondary
    font.pixelSize: Theme.textCaption
    font.bold: true
    font.letterSpacing: Theme.sectionLetterSpacing
}
