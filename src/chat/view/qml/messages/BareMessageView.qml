import QtQuick
import Vynora.Shared
import Vynora.Chat

// A sticker or a few emoji without a bubble: the sender, the picture or large emoji, the time.
Column {
    id: bare

    property string senderId
    property string senderName
    property bool isOwn: false
    property bool isChannel: false
    property bool isFirstOfRun: true
    property bool isSticker: false
    property string stickerUrl
    property string displayText
    property int emojiPointSize: 64
    property string timeText
    property string sendState: "synced"
    property bool isRead: false

    readonly property bool alignRight: isOwn && !isChannel

    objectName: "bareMessage"

    Text {
        objectName: "bareSender"
        anchors.right: bare.alignRight ? parent.right : undefined
        visible: bare.isFirstOfRun && (!bare.isOwn || bare.isChannel)
        text: bare.senderName
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: Theme.textBubbleName
        color: BubbleRules.senderColour(bare.senderId)
    }

    StickerImage {
        anchors.right: bare.alignRight ? parent.right : undefined
        visible: bare.isSticker && bare.stickerUrl.length > 0
        url: visible ? bare.stickerUrl : ""
    }

    Text {
        objectName: "bareEmoji"
        anchors.right: bare.alignRight ? parent.right : undefined
        visible: !(bare.isSticker && bare.stickerUrl.length > 0)
        text: bare.displayText.trim()
        textFormat: Text.PlainText
        font.pointSize: bare.emojiPointSize
        color: Theme.textPrimary
    }

    Row {
        anchors.right: bare.alignRight ? parent.right : undefined
        spacing: BubbleMetrics.sendIconGap

        Text {
            objectName: "bareTime"
            anchors.verticalCenter: parent.verticalCenter
            text: bare.timeText
            textFormat: Text.PlainText
            font.pixelSize: Theme.textCaption
            color: Theme.textSecondary
        }

        SendStateIcon {
            objectName: "sendStateIcon"
            anchors.verticalCenter: parent.verticalCenter
            visible: bare.isOwn
            sendState: bare.sendState
            isRead: bare.isRead
            isChannel: bare.isChannel
            isOwn: bare.isOwn
        }
    }
}
