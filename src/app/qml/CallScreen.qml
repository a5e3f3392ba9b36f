import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia
import Vynora.App
import Vynora.Ui
import Vynora.Shared
import Vynora.Elements
import Vynora.Calls

// The screen of a running one-to-one call on "/call": the partner's video or picture and name,
// the stage or the elapsed time, the own preview and the row of round controls. Closes itself
// once when the call is over.
Rectangle {
    id: callScreen

    objectName: "callScreen"
    color: Theme.callScreenBackground

    CallScreenState {
        id: state
    }

    readonly property CallProvider provider: state.provider
    readonly property bool muted: !!callScreen.provider && callScreen.provider.microphoneMuted
    readonly property bool cameraOn: !!callScreen.provider && callScreen.provider.videoOn
    readonly property bool speakerOn: !!callScreen.provider && callScreen.provider.speakerOn
    readonly property bool sharing: !!callScreen.provider && callScreen.provider.screenSharing

    // The stage: the partner's video while a video call is connected, else his picture and name.
    CallVideoView {
        id: remoteVideo
        objectName: "callRemoteVideo"
        anchors.fill: parent
        visible: state.showsVideo
        room: callScreen.provider ? callScreen.provider.remoteRenderer.room : null
        participant: callScreen.provider ? callScreen.provider.remoteRenderer.participant : ""
        kind: callScreen.provider && callScreen.provider.remoteRenderer.kind.length > 0 ? callScreen.provider.remoteRenderer.kind : "video"
        fillMode: VideoOutput.PreserveAspectCrop
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        visible: !state.showsVideo
        spacing: Theme.spacingLarge

        UserAvatar {
            objectName: "callPartnerAvatar"
            Layout.alignment: Qt.AlignHCenter
            diameter: Theme.callPromptAvatar
            fontSize: Theme.callPartnerNameSize
            imageUrl: callScreen.provider ? callScreen.provider.partnerAvatar : ""
            name: callScreen.provider ? callScreen.provider.partnerName : ""
        }
        Label {
            objectName: "callPartnerName"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            // A name any member could set: shown as plain text.
            text: callScreen.provider ? callScreen.provider.partnerName : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.onCallScreen
            font.pixelSize: Theme.callPartnerNameSize
            font.weight: Font.Bold
        }
    }

    // The own preview, mirrored, in the top-right corner.
    Rectangle {
        id: preview
        objectName: "callOwnPreview"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Theme.spacingLarge
        width: Theme.callPreviewWidth
        height: Theme.callPreviewHeight
        radius: Theme.callPreviewRadius
        color: Theme.callControl
        visible: state.showsPreview

        // Cut to the frame's rounded corners.
        CallVideoView {
            objectName: "callLocalVideo"
            anchors.fill: parent
            radius: preview.radius
            mirrored: true
            room: callScreen.provider ? callScreen.provider.localRenderer.room : null
            participant: ""
            kind: "video"
            fillMode: VideoOutput.PreserveAspectCrop
        }
    }

    Label {
        objectName: "callStatus"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: preview.visible ? preview.left : parent.right
        anchors.margins: Theme.spacingLarge
        text: state.statusText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.callScreenSoftText
    }

    RowLayout {
        objectName: "callControls"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingXXLarge

        CallControlButton {
            objectName: "callControl_microphone"
            Layout.fillWidth: true
            visible: state.controls.length > 0 && state.shows("microphone")
            highlighted: callScreen.muted
            codePoint: callScreen.muted ? 0xE02B : 0xE029  // mic_off, mic
            label: callScreen.muted ? I18n.t("Laut") : I18n.t("Stumm")
            onTapped: if (callScreen.provider) callScreen.provider.toggleMicrophone()
        }
        CallControlButton {
            objectName: "callControl_camera"
            Layout.fillWidth: true
            visible: state.controls.length > 0 && state.shows("camera")
            highlighted: !callScreen.cameraOn
            codePoint: callScreen.cameraOn ? 0xE04B : 0xE04C  // videocam, videocam_off
            label: I18n.t("Videoanruf")
            onTapped: if (callScreen.provider) callScreen.provider.toggleCamera()
        }
        CallControlButton {
            objectName: "callControl_speaker"
            Layout.fillWidth: true
            visible: state.controls.length > 0 && state.shows("speaker")
            highlighted: callScreen.speakerOn
            codePoint: callScreen.speakerOn ? 0xE050 : 0xE04E  // volume_up, volume_mute
            label: I18n.t("Lautsprecher")
            onTapped: if (callScreen.provider) callScreen.provider.toggleSpeaker()
        }
        CallControlButton {
            objectName: "callControl_screen"
            Layout.fillWidth: true
            visible: state.controls.length > 0 && state.shows("screen")
            highlighted: callScreen.sharing
            codePoint: callScreen.sharing ? 0xE0E3 : 0xE0E2  // stop_screen_share, screen_share
            label: I18n.t("Bildschirm")
            onTapped: if (callScreen.provider) callScreen.provider.toggleScreenShare()
        }
        CallControlButton {
            objectName: "callControl_switchCamera"
            Layout.fillWidth: true
            visible: state.controls.length > 0 && state.shows("switchCamera")
            highlighted: false
            codePoint: 0xE41E  // switch_camera
            label: I18n.t("Kamera wechseln")
            onTapped: if (callScreen.provider) callScreen.provider.switchCamera()
        }
        CallControlButton {
            objectName: "callControl_hangUp"
            Layout.fillWidth: true
            hangUp: true
            codePoint: 0xE0B1  // call_end
            label: I18n.t("Auflegen")
            onTapped: state.hangUp()
        }
    }
}
