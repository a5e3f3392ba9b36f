import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One personal sheet in the list: its badge, title, "{n} Artikel · {datum}", the total and the
// delete button; a tap opens it.
ItemDelegate {
    id: tile

    required property string key
    required property string title
    required property string line
    required property string total

    signal opened
    signal deleteAsked

    objectName: "tallySession_" + tile.key
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    onClicked: tile.opened()

    contentItem: RowLayout {
        spacing: Theme.spacingMedium
        Rectangle {
            implicitWidth: Theme.listLeadingBox
            implicitHeight: Theme.listLeadingBox
            radius: Theme.radiusSmall
            color: Theme.primaryTint
            MaterialIcon {
                anchors.centerIn: parent
                // receipt_long
                codePoint: 0xEF6E
                font.pixelSize: Theme.iconSmall
                color: Theme.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny
            Label {
                objectName: "tallySessionTitle"
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.Bold
            }
            Label {
                objectName: "tallySessionLine"
                text: tile.line
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
        Label {
            objectName: "tallySessionTotal"
            text: tile.total
            textFormat: Text.PlainText
            color: Theme.primary
            font.pixelSize: Theme.textBody
            font.weight: Font.Bold
        }
        ToolButton {
            objectName: "tallySessionDelete"
            contentItem: MaterialIcon {
                // delete
                codePoint: 0xE872
                font.pixelSize: Theme.iconSmall
                color: Theme.error
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: tile.deleteAsked()
        }
    }
}
