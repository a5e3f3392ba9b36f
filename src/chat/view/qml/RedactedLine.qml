import QtQuick
import Vynora.Ui
import Vynora.Shared
import Vynora.Chat

// A deleted message: one line, no time, no reactions, no gestures.
Item {
    id: line

    property bool alignRight: false

    implicitHeight: label.implicitHeight + 2 * BubbleMetrics.deletedPadV

    Text {
        id: label
        objectName: "redactedLine"
        anchors.verticalCenter: parent.verticalCenter
        x: line.alignRight ? line.width - width - BubbleMetrics.deletedPadH : BubbleMetrics.deletedPadH
        text: I18n.t("Nachricht gelöscht")
        textFormat: Text.PlainText
        font.italic: true
        font.pixelSize: Theme.textSmall
        color: Theme.textTertiary
    }
}
