import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Chat
import Vynora.Shared

// The button right of the field: the seconds of slow mode left, send, or the microphone.
Item {
    id: box

    property int action: ComposerController.Mic
    property int secondsLeft: 0

    signal sendRequested
    signal recordRequested

    implicitWidth: Theme.composerActionSize
    implicitHeight: Theme.composerActionSize

    Rectangle {
        objectName: "composerSlowModeBox"
        anchors.fill: parent
        visible: box.action === ComposerController.SlowMode
        radius: Theme.radiusSmall
        color: Theme.surface

        Text {
            objectName: "composerSlowModeSeconds"
            anchors.centerIn: parent
            text: box.secondsLeft
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    RoundButton {
        objectName: "composerSendButton"
        anchors.fill: parent
        visible: box.action !== ComposerController.SlowMode
        enabled: box.action !== ComposerController.RecordingMic
        background: Rectangle {
            radius: width / 2
            color: Theme.primary
            visible: box.action !== ComposerController.Mic
        }
        contentItem: MaterialIcon {
            codePoint: box.action === ComposerController.Send ? 0xE163 : 0xE029  // send, mic
            color: box.action === ComposerController.Mic ? Theme.textSecondary : Theme.onBadge
            font.pixelSize: Theme.iconMedium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: {
            if (box.action === ComposerController.Send) box.sendRequested();
            else if (box.action === ComposerController.Mic) box.recordRequested();
        }
    }
}
