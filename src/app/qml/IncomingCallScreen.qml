import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.App
import Vynora.Ui
import Vynora.Shared
import Vynora.Elements

// The full-window prompt of a ringing call: who calls, the kind of call, and the two answers. It
// shows the record it was built with; the host removes it.
Rectangle {
    id: prompt

    // The caller's name, his user id and whether it is a video call, as the ringing record had them.
    property string partnerName: ""
    property string partnerId: ""
    property bool video: false

    signal accepted
    signal declined

    // partnerName, else the user id's local part, else "?".
    readonly property string shownName: {
        if (prompt.partnerName.length > 0)
            return prompt.partnerName;
        if (prompt.partnerId.length > 0) {
            const local = prompt.partnerId.split(":")[0];
            return local.startsWith("@") ? local.substring(1) : local;
        }
        return "?";
    }

    objectName: "incomingCallScreen"
    color: Theme.callPromptScrim

    // The layer takes every tap: only the two buttons answer.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        spacing: Theme.spacingLarge

        UserAvatar {
            objectName: "incomingCallAvatar"
            Layout.alignment: Qt.AlignHCenter
            diameter: Theme.callPromptAvatar
            fontSize: Theme.callPartnerNameSize
            // The name alone: its initial, never a picture.
            name: prompt.shownName
        }
        Label {
            objectName: "incomingCallName"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            // A name any member could set: shown as plain text.
            text: prompt.shownName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.onCallScreen
            font.pixelSize: Theme.callPartnerNameSize
            font.weight: Font.Bold
        }
        Label {
            objectName: "incomingCallKind"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: prompt.video ? I18n.t("Eingehender Videoanruf") : I18n.t("Eingehender Anruf")
            textFormat: Text.PlainText
            color: Theme.callScreenSoftText
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingXXLarge

            Item {
                Layout.fillWidth: true
            }
            CallControlButton {
                objectName: "incomingCallDecline"
                size: Theme.callPromptButtonSize
                hangUp: true
                codePoint: 0xE0B1  // call_end
                label: I18n.t("Ablehnen")
                onTapped: prompt.declined()
            }
            Item {
                Layout.fillWidth: true
            }
            CallControlButton {
                objectName: "incomingCallAccept"
                size: Theme.callPromptButtonSize
                fill: Theme.callAccept
                codePoint: prompt.video ? 0xE04B : 0xE0B0  // videocam, call
                label: I18n.t("Annehmen")
                onTapped: prompt.accepted()
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}
