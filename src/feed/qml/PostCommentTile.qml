import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Feed

// One reply under a post: the sender, the time, the text without its quote, its reactions when
// it has any, and for own replies the delete button.
RowLayout {
    id: tile

    required property StatusFeedController feed
    required property var comment
    readonly property var texts: feed.texts

    objectName: "postCommentTile"
    spacing: Theme.spacingSmall

    UserAvatar {
        Layout.alignment: Qt.AlignTop // qmllint disable type
        Layout.topMargin: Theme.spacingTiny
        diameter: 28
        fontSize: Theme.textSmall
        name: tile.comment.senderName
        userId: tile.comment.senderId
        imageUrl: tile.comment.senderAvatar
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingTiny
        Layout.bottomMargin: Theme.spacingTiny
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            Label {
                objectName: "commentSender"
                Layout.maximumWidth: tile.width / 2
                text: tile.comment.senderName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textNote
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            Label {
                text: tile.comment.timeLabel
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textCaption
            }
        }
        Label {
            objectName: "commentText"
            Layout.fillWidth: true
            text: tile.comment.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textBody
            color: Theme.textPrimary
        }
        ReactionBar {
            visible: tile.comment.reactions.length > 0
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingTiny
            feed: tile.feed
            eventId: tile.comment.eventId
            reactions: tile.comment.reactions
            compact: true
        }
    }
    ToolButton {
        objectName: "commentDeleteButton"
        visible: tile.comment.isOwn
        ToolTip.text: tile.texts["delete"]
        ToolTip.visible: hovered
        onClicked: deleteDialog.open()
        contentItem: MaterialIcon {
            // delete_outline
            codePoint: 0xE1BB
            color: Theme.textSecondary
            font.pixelSize: Theme.textSheetTitle
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    DeletePostDialog {
        id: deleteDialog
        parent: Overlay.overlay
        texts: tile.texts
        onConfirmed: tile.feed.deleteMessage(tile.comment.eventId)
    }
}
