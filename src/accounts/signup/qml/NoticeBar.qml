import QtQuick
import QtQuick.Controls
import Vynora.Shared

// A short notice at the foot of a screen, shown for 4 s after each `show`.
Rectangle {
    id: bar

    property string text

    function show(message) {
        bar.text = message
        hideTimer.restart()
    }

    objectName: "noticeBar"
    visible: hideTimer.running
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: Theme.spacingXLarge
    width: Math.min(parent.width - 2 * Theme.spacingXLarge, label.implicitWidth + 2 * Theme.spacingXLarge)
    height: label.implicitHeight + 2 * Theme.spacingMedium
    radius: Theme.radiusSmall
    color: Theme.foreground
    z: 2

    Label {
        id: label
        objectName: "noticeText"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingXLarge
        horizontalAlignment: Text.AlignHCenter
        text: bar.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.background
        font.pixelSize: Theme.textBody
    }

    PauseAnimation {
        id: hideTimer
        duration: 4000
    }
}
