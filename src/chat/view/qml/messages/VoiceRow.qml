import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// A voice or audio message: a round play button (a ring while the file comes), the bar of the
// time played, which a tap or a drag seeks in, and below it the time left while it plays, else
// its length; it plays in the bubble. A problem goes to the user through the bubble's hooks.
Row {
    id: row

    property string label
    property var media: null
    property bool isChannel: false
    property bool isOwn: false
    property real maximumWidth: 0

    // The accent: the own filled bubble's text colour on it, the theme's primary colour elsewhere.
    readonly property color accent: row.isOwn && !row.isChannel ? BubbleRules.ownMainColour() : Theme.primary
    // While a finger or the mouse holds the bar: the share it points at.
    property real dragFraction: -1
    readonly property real shownProgress: row.dragFraction >= 0 ? row.dragFraction : player.progress

    readonly property VoicePlayer player: player

    objectName: "voiceRow"
    width: row.maximumWidth > 0 ? Math.min(BubbleMetrics.voiceWidth, row.maximumWidth) : BubbleMetrics.voiceWidth
    spacing: BubbleMetrics.voiceGap

    VoicePlayer {
        id: player
        source: row.media ? String(row.media.source || "") : ""
        fileName: row.media && String(row.media.fileName || "").length > 0 ? String(row.media.fileName) : row.label
    }

    Rectangle {
        objectName: "voiceButton"
        width: BubbleMetrics.voiceButton
        height: BubbleMetrics.voiceButton
        radius: width / 2
        anchors.verticalCenter: parent.verticalCenter
        color: Qt.alpha(row.accent, Theme.voiceButtonTintOpacity)

        MaterialIcon {
            objectName: "voicePlay"
            anchors.centerIn: parent
            visible: !player.loading
            codePoint: player.playing ? 0xE034 : 0xE037  // pause, play_arrow
            color: row.accent
            font.pixelSize: BubbleMetrics.voiceIcon
        }

        BusyIndicator {
            objectName: "voiceLoading"
            anchors.centerIn: parent
            width: BubbleMetrics.voiceBusy
            height: BubbleMetrics.voiceBusy
            padding: 0
            visible: player.loading
            running: visible
        }

        TapHandler {
            onTapped: player.toggle()
        }
    }

    Column {
        width: row.width - BubbleMetrics.voiceButton - row.spacing
        anchors.verticalCenter: parent.verticalCenter
        spacing: BubbleMetrics.voiceBarGap

        // The bar, in a taller strip that takes the taps and drags.
        Item {
            id: seekArea
            objectName: "voiceSeekBar"
            width: parent.width
            height: BubbleMetrics.voiceBarGrip
            enabled: player.durationMs >= 1 && !player.loading

            readonly property real progress: row.shownProgress

            function fractionAt(x: real): real {
                return width > 0 ? Math.max(0, Math.min(1, x / width)) : 0;
            }

            Rectangle {
                objectName: "voiceTrack"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: BubbleMetrics.voiceBar
                radius: BubbleMetrics.voiceBarRadius
                color: Qt.alpha(row.accent, Theme.voiceTrackOpacity)

                Rectangle {
                    objectName: "voiceProgress"
                    width: parent.width * seekArea.progress
                    height: parent.height
                    radius: parent.radius
                    color: row.accent
                }
            }

            TapHandler {
                onTapped: eventPoint => player.seekToFraction(seekArea.fractionAt(eventPoint.position.x))
            }
            DragHandler {
                id: drag
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                onActiveChanged: {
                    if (!active && row.dragFraction >= 0) {
                        player.seekToFraction(row.dragFraction);
                        row.dragFraction = -1;
                    }
                }
                onCentroidChanged: {
                    if (active)
                        row.dragFraction = seekArea.fractionAt(centroid.position.x);
                }
            }
        }

        Text {
            objectName: "voiceTime"
            text: player.timeText
            textFormat: Text.PlainText
            font.pixelSize: BubbleMetrics.voiceText
            color: Qt.alpha(row.accent, Theme.voiceTimeOpacity)
        }
    }
}
