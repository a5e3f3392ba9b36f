import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One entry of the attachment sheet: its icon and its label.
ItemDelegate {
    id: entry

    property int codePoint

    contentItem: RowLayout {
        spacing: Theme.spacingMedium

        MaterialIcon {
            codePoint: entry.codePoint
            color: Theme.primary
            font.pixelSize: Theme.iconMedium
        }

        Text {
            Layout.fillWidth: true
            text: entry.text
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
    }
}
