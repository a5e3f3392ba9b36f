import QtQuick
import QtQuick.Controls
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// A voice or audio message: a play button (a ring while the file comes), the time played of
// its length; it plays in the bubble. A problem goes to the user through the bubble's hooks.
Row {
    id: row

    property string label
    property var media: null
    property bool isChannel: false
    property bool isOwn: false
    property real maximumWidth: 0

    objectName: "voiceRow"
    spacing: BubbleMetrics.fileGap

    VoicePlayer {
        id: player
        source: row.media ? String(row.media.source || "") : ""
        fileName: row.media && String(row.media.fileName || "").length > 0 ? String(row.media.fileName) : row.label
    }

    Item {
        width: BubbleMetrics.fileIcon
        height: BubbleMetrics.fileIcon
        anchors.verticalCenter: parent.verticalCenter

        MaterialIcon {
            objectName: "voicePlay"
            anchors.centerIn: parent
            visible: !player.loading
            codePoint: player.playing ? 0xE034 : 0xE037  // pause, play_arrow
            color: BubbleRules.secondaryColour(row.isChannel, row.isOwn)
            font.pixelSize: BubbleMetrics.fileIcon
        }

        BusyIndicator {
            objectName: "voiceLoading"
            anchors.fill: parent
            visible: player.loading
            running: visible
        }

        TapHandler {
            onTapped: player.toggle()
        }
    }

    Text {
        objectName: "voiceTime"
        anchors.verticalCenter: parent.verticalCenter
        readonly property real lengthMs: player.durationMs > 0 ? player.durationMs
                                                                : (row.media ? Number(row.media.durationMs || 0) : 0)
        text: (player.positionMs > 0 || player.playing ? BubbleRules.durationText(player.positionMs) + " / " : "")
              + BubbleRules.durationText(lengthMs)
        textFormat: Text.PlainText
        font.pixelSize: Theme.textBubbleFile
        color: BubbleRules.bodyColour(row.isChannel, row.isOwn)
    }
}
