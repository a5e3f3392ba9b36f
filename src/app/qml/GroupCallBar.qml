import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.App
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.GroupCall

// The running-call bar above every screen while the user is in a group call: how many take part,
// the call room's name, the microphone (the call's flag) and the hang-up; a tap elsewhere opens
// the group call screen. A recording that starts while that screen is not shown is asked about
// here. Without a call it takes no space.
Item {
    id: banner

    // The signed-in account's group call (a GroupCallProvider, the shell's); none without one.
    property var call: null
    readonly property bool connected: !!banner.call && banner.call.connected
    readonly property int participantCount: banner.connected ? banner.call.participants.length : 0
    readonly property string roomName: banner.connected ? banner.call.roomName : ""
    readonly property bool microphoneOn: banner.connected && banner.call.microphoneOn

    // A tap on the bar outside its buttons: the group call's own page.
    signal openCallRequested

    objectName: "groupCallBar"
    visible: banner.connected
    implicitHeight: banner.connected ? bar.implicitHeight + Theme.callShadowOffset : 0

    // The recording's consent while no group call screen asks.
    GroupCallScreenState {
        id: consent
        bar: true
        shown: banner.connected
        provider: banner.connected ? banner.call : null
        onConsentRequested: starterName => {
            consentDialog.starterName = starterName
            Qt.callLater(consentDialog.open)
        }
    }
    RecordingConsentDialog {
        id: consentDialog
        parent: Overlay.overlay
        onObjected: consent.objectToRecording()
    }

    // The group call screen as a new page.
    function openCall() {
        banner.openCallRequested()
        Navigation.pushPage(consent.screenUrl, {"provider": banner.call})
    }

    // The shadow below the bar.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.callShadowOffset
        color: Theme.callBannerShadow
    }

    Pane {
        id: bar
        objectName: "callBannerBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        leftPadding: Theme.callBannerPadX
        rightPadding: Theme.callBannerPadX
        topPadding: Theme.callBannerPadY
        bottomPadding: Theme.callBannerPadY
        background: Rectangle {
            color: Theme.callBannerBackground
        }

        TapHandler {
            onTapped: banner.openCall()
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0

            Rectangle {
                Layout.preferredWidth: Theme.callDotSize
                Layout.preferredHeight: Theme.callDotSize
                Layout.rightMargin: Theme.callBannerGap
                radius: width / 2
                color: Theme.callBannerDot
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Label {
                    objectName: "callBannerTitle"
                    Layout.fillWidth: true
                    text: I18n.pick({"de": "Call aktiv", "en": "Call active", "nl": "Gesprek actief", "fr": "Appel en cours", "es": "Llamada activa", "it": "Chiamata attiva", "pt": "Chamada ativa"}) + " · "
                          + banner.participantCount + " "
                          + I18n.pick({"de": "Teilnehmer", "en": "participants", "nl": "deelnemers", "fr": "participants", "es": "participantes", "it": "partecipanti", "pt": "participantes"})
                    textFormat: Text.PlainText
                    color: Theme.onCallBanner
                    font.pixelSize: Theme.callBannerTitle
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "callBannerRoom"
                    Layout.fillWidth: true
                    // A name any member could set: shown as plain text.
                    text: banner.roomName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.onCallBanner
                    opacity: Theme.callBannerSubtitleOpacity
                    font.pixelSize: Theme.callBannerSubtitle
                }
            }
            RoundButton {
                objectName: "callBannerMicrophone"
                Layout.preferredWidth: Theme.callButtonSize
                Layout.preferredHeight: Theme.callButtonSize
                Layout.rightMargin: Theme.callButtonGap
                padding: 0
                background: Rectangle {
                    radius: width / 2
                    color: banner.microphoneOn ? Theme.callMicOn : Theme.callMicOff
                }
                contentItem: MaterialIcon {
                    codePoint: banner.microphoneOn ? 0xE029 : 0xE02B  // mic, mic_off
                    color: banner.microphoneOn ? Theme.onCallBanner : Theme.callMicOffIcon
                    font.pixelSize: Theme.callButtonIcon
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: banner.call.toggleMicrophone()
            }
            RoundButton {
                objectName: "callBannerHangUp"
                Layout.preferredWidth: Theme.callButtonSize
                Layout.preferredHeight: Theme.callButtonSize
                padding: 0
                background: Rectangle {
                    radius: width / 2
                    color: Theme.callHangUp
                }
                contentItem: MaterialIcon {
                    codePoint: 0xE0B1  // call_end
                    color: Theme.onCallBanner
                    font.pixelSize: Theme.callButtonIcon
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: banner.call.leave()
            }
        }
    }
}
