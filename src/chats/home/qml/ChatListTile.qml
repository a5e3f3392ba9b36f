import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One row of the chat list: avatar, name, time, one-line preview and the unread state. A muted
// room shows the muted bell and neither mention marker nor unread badge. Swiped from the end
// it asks to leave; a long press or a right click opens the mute sheet.
SwipeDelegate {
    id: tile

    required property int index
    required property string roomId
    required property string displayName
    required property string avatarUrl
    required property string partnerId
    required property bool isDirect
    required property bool isEncrypted
    required property bool isMuted
    required property bool isUnread
    required property bool showsUnreadBadge
    required property string unreadBadgeText
    required property bool showsMentionMarker
    required property string preview
    required property string timeLabel

    property bool selected: false
    property bool current: false
    // Unread and not muted: the row stands out.
    readonly property bool loud: isUnread && !isMuted

    signal activated(string roomId)
    signal muteSheetAsked(string roomId)
    signal leaveAsked(string roomId)

    objectName: "chatListTile"
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: Theme.homeRowHeight
    padding: 0
    leftPadding: Theme.spacingLarge
    rightPadding: Theme.spacingLarge
    hoverEnabled: true

    background: Rectangle {
        color: tile.selected ? Qt.alpha(Theme.primary, Theme.homeSelectedOpacity) : tile.current ? Theme.primaryTint : Theme.background
    }

    onClicked: tile.activated(tile.roomId)
    onPressAndHold: tile.muteSheetAsked(tile.roomId)
    swipe.onCompleted: tile.leaveAsked(tile.roomId)

    swipe.right: Rectangle {
        objectName: "leaveSwipeBackground"
        width: parent.width
        height: parent.height
        color: Theme.error

        MaterialIcon {
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingXLarge
            anchors.verticalCenter: parent.verticalCenter
            // delete
            codePoint: 0xE872
            color: Theme.onBadge
            font.pixelSize: Theme.iconSmall
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton // qmllint disable type
        onTapped: tile.muteSheetAsked(tile.roomId)
    }

    contentItem: RowLayout {
        spacing: Theme.spacingMedium

        UserAvatar {
            objectName: "tileAvatar"
            imageUrl: tile.avatarUrl
            name: tile.displayName
            diameter: Theme.homeAvatarSize
            fontSize: Theme.homeAvatarInitials
            userId: tile.partnerId
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall / 2

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall / 2

                MaterialIcon {
                    objectName: "tileLock"
                    visible: tile.isEncrypted
                    // lock
                    codePoint: 0xE897
                    color: Theme.success
                    font.pixelSize: Theme.textBody
                }
                Label {
                    objectName: "tileName"
                    Layout.fillWidth: true
                    text: tile.displayName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textLarge
                    font.weight: tile.loud ? Font.Bold : Font.Medium
                }
                VerifiedBadge {
                    objectName: "tileVerified"
                    userId: tile.isDirect ? tile.partnerId : ""
                }
                MaterialIcon {
                    objectName: "tileMuted"
                    visible: tile.isMuted
                    // notifications_off
                    codePoint: 0xE7F6
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textBody
                }
                Label {
                    objectName: "tileTime"
                    text: tile.timeLabel
                    textFormat: Text.PlainText
                    color: tile.loud ? Theme.primary : Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall / 2

                Label {
                    objectName: "tilePreview"
                    Layout.fillWidth: true
                    // Written by others: plain text only.
                    text: tile.preview
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: tile.loud ? Theme.textPrimary : Theme.textSecondary
                    font.pixelSize: Theme.textBody
                    font.weight: tile.loud ? Font.Medium : Font.Normal
                }
                Rectangle {
                    objectName: "tileMention"
                    visible: tile.showsMentionMarker
                    Layout.preferredWidth: Theme.homeBadgeHeight
                    Layout.preferredHeight: Theme.homeBadgeHeight
                    radius: width / 2
                    color: Theme.homeMentionMarker

                    Label {
                        anchors.centerIn: parent
                        text: "@"
                        textFormat: Text.PlainText
                        color: Theme.onBadge
                        font.pixelSize: Theme.textSmall
                        font.weight: Font.Bold
                    }
                }
                Rectangle {
                    objectName: "tileUnreadBadge"
                    visible: tile.showsUnreadBadge
                    Layout.preferredHeight: Theme.homeBadgeHeight
                    Layout.preferredWidth: Math.max(Theme.homeBadgeHeight, unreadText.implicitWidth + Theme.spacingSmall)
                    radius: height / 2
                    color: Theme.unreadBadge

                    // The count's width without an id, which the deferred content item cannot hold.
                    readonly property Item unreadText: children[0]

                    Label {
                        objectName: "tileUnreadText"
                        anchors.centerIn: parent
                        text: tile.unreadBadgeText
                        textFormat: Text.PlainText
                        color: Theme.onBadge
                        font.pixelSize: Theme.textCaption
                        font.weight: Font.Bold
                    }
                }
            }
        }
    }
}
