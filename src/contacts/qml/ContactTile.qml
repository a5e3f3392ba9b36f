import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vynora.App
import Vynora.Shared
import Vynora.Contacts

// One person of a contact list: picture, name, user id (or "Konto gelöscht" for a deleted
// account, struck through and faded) and one action button. Enter opens like a click.
ItemDelegate {
    id: tile

    required property string userId
    required property string name
    required property string subtitle
    required property string avatarUrl
    required property bool accountDeleted
    // The button: "Kontakt entfernen" or "Kontakt hinzufügen".
    property string actionText
    property bool actionAdds

    signal actionClicked

    width: ListView.view ? ListView.view.width : implicitWidth
    padding: Theme.spacingMedium
    highlighted: ListView.isCurrentItem && ListView.view.activeFocus
    focusPolicy: Qt.NoFocus // qmllint disable type

    contentItem: RowLayout {
        spacing: Theme.spacingMedium

        ContactAvatar {
            name: tile.name
            avatarUrl: tile.avatarUrl
            opacity: tile.accountDeleted ? 0.4 : 1
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                objectName: "tileName"
                Layout.fillWidth: true
                text: tile.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: Font.Medium
                font.strikeout: tile.accountDeleted
                color: Theme.textPrimary
                opacity: tile.accountDeleted ? 0.45 : 1
            }
            Label {
                objectName: "tileSubtitle"
                Layout.fillWidth: true
                text: tile.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textNote
                font.italic: tile.accountDeleted
                color: Theme.textSecondary
                opacity: tile.accountDeleted ? 0.45 : 1
            }
        }
        Button {
            objectName: "tileAction"
            flat: true
            text: tile.actionText
            icon.width: Theme.iconSmall
            icon.height: Theme.iconSmall
            Material.foreground: tile.actionAdds ? Theme.primary : Theme.textSecondary
            leftPadding: Theme.spacingSmall + Theme.iconSmall + Theme.spacingSmall
            onClicked: tile.actionClicked()

            MaterialIcon {
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacingSmall
                anchors.verticalCenter: parent.verticalCenter
                codePoint: tile.actionAdds ? 0xE7FE : 0xEF66
                color: tile.actionAdds ? Theme.primary : Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
        }
    }
}
