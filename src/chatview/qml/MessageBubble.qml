import QtQuick
import Vynora.App
import Vynora.Shared

// One message of an open chat. The list hands it plain values, so a delegate stays light.
Item {
    id: bubble

    property string eventId
    property string eventType: "m.room.message"
    // "text", "emote", "notice", "image", "video", "audio", "file", "location", "sticker", "other"
    property string kind: "text"
    property string senderId
    property string senderName
    property string senderAvatarUrl
    property bool isOwn: false
    property bool isFirstOfRun: true
    property bool isChannel: false
    property bool isRedacted: false
    property bool isEdited: false
    property bool isUndecryptable: false
    property bool keyGivenUp: false
    property bool isRead: false
    property bool mentionsMe: false
    property bool emojiOnly: false
    property bool isCalendarNotice: false
    // "sending", "synced", "error"
    property string sendState: "synced"
    property string timeText
    // Qt rich text; a link in it is "link:<index>" into linkTargets.
    property string richText
    property var linkTargets: []
    // The body without its reply fallback.
    property string displayText
    property int emojiPointSize: 64
    property string stickerUrl
    // {url, encrypted, width, height, thumbnailWidth, thumbnailHeight, hasThumbnail, durationMs,
    // mimetype} or null
    property var media: null
    // {eventId, senderName, text, imageLike} or null
    property var replyTo: null
    // [{key, count, own}]
    property var reactions: []
    // The theme's bubble style map or null.
    property var bubbleStyle: null

    signal actionsRequested()
    signal senderTapped(string userId)
    signal mentionTapped(string userId)
    signal linkActivated(string target)
    signal replyQuoteTapped(string eventId)
    signal imageTapped()
    signal attachmentTapped()
    signal reactionToggled(string key)

    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight

    Text {
        id: body
        objectName: "bubbleText"
        width: bubble.width
        text: bubble.richText.length > 0 ? bubble.richText : bubble.displayText
        textFormat: bubble.richText.length > 0 ? Text.RichText : Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.textPrimary
        onLinkActivated: link => {
            const index = link.startsWith("link:") ? Number(link.substring(5)) : -1;
            if (index >= 0 && index < bubble.linkTargets.length)
                bubble.linkActivated(bubble.linkTargets[index]);
        }
    }
}
