import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Feed

// One post: the sender with the time (and for own posts the menu), the picture, the text, the
// reaction bar with the reply button and the comments.
Item {
    id: card

    required property StatusFeedController feed
    // The post's row of the feed's model.
    required property string eventId
    required property string senderId
    required property string senderName
    required property string senderAvatar
    required property string timeLabel
    required property bool isOwn
    required property bool canEdit
    required property string body
    required property string text
    required property bool hasMedia
    required property bool isVideo
    required property var reactions
    required property var comments
    readonly property var texts: feed.texts

    objectName: "statusPostCard"
    implicitHeight: frame.height + 12

    Rectangle {
        id: frame
        x: Theme.spacingLarge
        y: 6
        width: card.width - 2 * Theme.spacingLarge
        height: column.implicitHeight
        radius: Theme.radiusLarge
        color: Theme.surface
        clip: true
        border.width: 0.5
        border.color: Qt.alpha(Theme.textFaint, 0.4)

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: Theme.spacingMedium
                spacing: Theme.spacingMedium

                UserAvatar {
                    diameter: 40
                    name: card.senderName
                    userId: card.senderId
                    imageUrl: card.senderAvatar
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny

                    Label {
                        objectName: "postSender"
                        Layout.fillWidth: true
                        text: card.senderName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.weight: Font.DemiBold
                        color: Theme.textPrimary
                    }
                    Label {
                        objectName: "postTime"
                        text: card.timeLabel
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "postMenuButton"
                    visible: card.isOwn
                    onClicked: menu.open()
                    contentItem: MaterialIcon {
                        // more_vert
                        codePoint: 0xE402
                        color: Theme.textPrimary
                        font.pixelSize: Theme.iconSmall
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }

                    Menu {
                        id: menu
                        objectName: "postMenu"

                        MenuItem {
                            objectName: "postMenuEdit"
                            visible: card.canEdit
                            height: visible ? implicitHeight : 0
                            text: card.texts.edit
                            onTriggered: editDialog.openFor(card.body)
                        }
                        MenuItem {
                            objectName: "postMenuDelete"
                            text: card.texts["delete"]
                            onTriggered: deleteDialog.open()
                        }
                    }
                }
            }

            Rectangle {
                objectName: "postMedia"
                visible: card.hasMedia
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? width / 0.8 : 0
                color: Theme.surface

                PostImage {
                    id: picture
                    anchors.fill: parent
                    feed: card.feed
                    eventId: card.hasMedia ? card.eventId : ""
                }
                MaterialIcon {
                    anchors.centerIn: parent
                    visible: picture.failed
                    // broken_image
                    codePoint: 0xE110
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconLarge
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: !picture.failed && !picture.ready
                    running: visible
                    width: Theme.progressSmall
                    height: Theme.progressSmall
                }
                MaterialIcon {
                    anchors.centerIn: parent
                    visible: card.isVideo && picture.ready
                    // play_circle
                    codePoint: 0xE4CD
                    color: Qt.alpha(Theme.textPrimary, 0.7)
                    font.pixelSize: Theme.iconHuge
                }
            }

            Label {
                objectName: "postText"
                visible: card.text.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                Layout.topMargin: card.hasMedia ? 12 : 0
                Layout.bottomMargin: Theme.spacingMedium
                text: card.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textHeading
                color: Theme.textPrimary
            }

            ReactionBar {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingSmall
                Layout.rightMargin: Theme.spacingSmall
                Layout.bottomMargin: Theme.spacingTiny
                feed: card.feed
                eventId: card.eventId
                reactions: card.reactions
                withReply: true
                onReplyRequested: replySheet.open()
            }

            Repeater {
                model: card.comments

                delegate: PostCommentTile {
                    required property var modelData

                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacingXXLarge
                    Layout.rightMargin: Theme.spacingMedium
                    feed: card.feed // qmllint disable unqualified
                    comment: modelData
                }
            }
        }
    }

    DeletePostDialog {
        id: deleteDialog
        parent: Overlay.overlay
        texts: card.texts
        onConfirmed: card.feed.deleteMessage(card.eventId)
    }

    EditPostDialog {
        id: editDialog
        parent: Overlay.overlay
        texts: card.texts
        onSaved: text => card.feed.editPost(card.eventId, text)
    }

    ReplySheet {
        id: replySheet
        parent: Overlay.overlay
        feed: card.feed
        postEventId: card.eventId
        onReplied: card.feed.reload()
    }
}
