import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One entry of the message action sheet: its icon, its text and an optional second line.
ItemDelegate {
    id: entry

    property int codePoint
    property string label
    property string subtitle
    property color tone: Theme.textPrimary

    Layout.fillWidth: true

    contentItem: RowLayout {
        spacing: Theme.spacingLarge

        MaterialIcon {
            codePoint: entry.codePoint
            color: entry.tone
            font.pixelSize: Theme.iconSmall
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: entry.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: entry.tone
                font.pixelSize: Theme.textBody
            }
            Label {
                Layout.fillWidth: true
                visible: entry.subtitle.length > 0
                text: entry.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
    }
}
