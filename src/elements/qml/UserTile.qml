import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Shared
import Vynora.Elements

// The row of a person in the contact lists, the invite sheet and the profile: avatar, name and
// short id, or for a deleted account the faded, struck-through name and "Konto gelöscht".
// `user` is {"userId", "displayName", "avatarUrl", "deleted"}; `trailing` goes at the end.
ItemDelegate {
    id: tile

    property var user: ({})
    property Component trailing
    readonly property string userId: user.userId || ""
    readonly property bool deleted: user.deleted === true
    readonly property string title: Elements.userTitle(userId, user.displayName || "")

    signal tapped()

    width: ListView.view ? ListView.view.width : implicitWidth
    activeFocusOnTab: true
    leftPadding: Theme.spacingLarge
    rightPadding: Theme.spacingLarge
    onClicked: tile.tapped()
    Keys.onReturnPressed: tile.tapped()
    Keys.onEnterPressed: tile.tapped()

    contentItem: RowLayout {
        spacing: Theme.spacingLarge

        UserAvatar {
            objectName: "userTileAvatar"
            diameter: Theme.userTileAvatar
            fontSize: Theme.userTileAvatarText
            imageUrl: tile.user.avatarUrl || ""
            name: tile.title
            opacity: tile.deleted ? Theme.deletedAvatarOpacity : 1
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                objectName: "userTileTitle"
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textLarge
                font.weight: Font.Medium
                font.strikeout: tile.deleted
                color: Theme.textPrimary
                opacity: tile.deleted ? Theme.deletedOpacity : 1
            }

            Label {
                objectName: "userTileSubtitle"
                Layout.fillWidth: true
                text: tile.deleted
                      ? I18n.pick({"de": "Konto gelöscht", "en": "Account deleted", "nl": "Account verwijderd",
                                   "fr": "Compte supprimé", "es": "Cuenta eliminada", "it": "Account eliminato",
                                   "pt": "Conta excluída"})
                      : Elements.userSubtitle(tile.userId)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textRowSubtitle
                font.italic: tile.deleted
                color: Theme.textSecondary
                opacity: tile.deleted ? Theme.deletedOpacity : 1
            }
        }

        Loader {
            objectName: "userTileTrailing"
            sourceComponent: tile.trailing
            active: tile.trailing !== null
            visible: active
        }
    }
}
