import Vynora.Elements
import Vynora.Chat

// Sending (a clock), failed (an error outline), sent (a tick) or read (a double tick).
MaterialIcon {
    id: icon

    property string sendState: "synced"
    property bool isRead: false
    property bool isChannel: false
    property bool isOwn: true

    codePoint: BubbleRules.sendStateGlyph(sendState, isRead)
    color: BubbleRules.sendStateColour(isRead && sendState === "synced", isChannel, isOwn)
    font.pixelSize: BubbleMetrics.sendIcon
}
