import QtQuick
import QtQuick.Controls
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// A file, an audio message or a video without thumbnail: an icon (a ring while it opens) and
// the underlined name; a tap opens it with the system. An audio message also shows its length.
Row {
    id: row

    property string kind: "file"
    property string label
    property var media: null
    property bool opening: false
    property bool isChannel: false
    property bool isOwn: false
    property real maximumWidth: 0

    signal tapped()

    readonly property string durationText: kind === "audio" && media ? BubbleRules.durationText(media.durationMs) : ""

    objectName: "fileRow"
    spacing: BubbleMetrics.fileGap

    Item {
        width: BubbleMetrics.fileIcon
        height: BubbleMetrics.fileIcon
        anchors.verticalCenter: parent.verticalCenter

        MaterialIcon {
            objectName: "fileIcon"
            anchors.centerIn: parent
            visible: !row.opening
            codePoint: row.kind === "video" ? 0xE04B : row.kind === "audio" ? 0xE029 : 0xE226  // videocam, mic, attach_file
            color: BubbleRules.secondaryColour(row.isChannel, row.isOwn)
            font.pixelSize: BubbleMetrics.fileIcon
        }

        BusyIndicator {
            objectName: "fileOpening"
            anchors.fill: parent
            visible: row.opening
            running: visible
        }
    }

    Text {
        objectName: "fileLabel"
        width: row.maximumWidth > 0 ? Math.min(implicitWidth, row.maximumWidth - BubbleMetrics.fileIcon - row.spacing)
                                    : implicitWidth
        anchors.verticalCenter: parent.verticalCenter
        text: (row.kind === "video" ? I18n.t("Video") : row.label)
              + (row.durationText.length > 0 ? " · " + row.durationText : "")
        textFormat: Text.PlainText
        font.underline: true
        font.pixelSize: Theme.textBubbleFile
        color: BubbleRules.bodyColour(row.isChannel, row.isOwn)
        wrapMode: Text.Wrap
    }

    TapHandler {
        enabled: !row.opening
        onTapped: row.tapped()
    }
}
