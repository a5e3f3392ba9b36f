import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Elements

// One chat of a picker: its avatar and name, and below it a space channel's space.
ItemDelegate {
    id: row

    required property string roomId
    required property string name
    required property string avatarUrl
    required property string spaceName
    property real avatarSize: Theme.shareAvatarSize
    property real avatarTextSize: Theme.textLarge

    objectName: "pickerRow"
    width: ListView.view ? ListView.view.width : implicitWidth

    contentItem: RowLayout {
        spacing: Theme.spacingMedium

        UserAvatar {
            objectName: "pickerRowAvatar"
            Layout.preferredWidth: row.avatarSize
            Layout.preferredHeight: row.avatarSize
            diameter: row.avatarSize
            fontSize: row.avatarTextSize
            name: row.name
            imageUrl: row.avatarUrl
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                objectName: "pickerRowName"
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.textBody
            }
            Label {
                objectName: "pickerRowSpace"
                Layout.fillWidth: true
                visible: row.spaceName.length > 0
                text: row.spaceName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
    }
}
