import QtQuick
import Vynora.Shared
import Vynora.Ui
import Vynora.GroupCall

// The group call's control bar along the bottom edge: microphone, camera, hand, screen, chat,
// participants, minimise and leave, in rows that wrap when the window is narrow. It slides down
// and fades out while the controls are hidden, and takes no taps then.
Item {
    id: bar

    required property GroupCallScreenState screenState
    readonly property var call: bar.screenState.provider

    signal cameraTapped
    signal shareTapped
    signal minimiseTapped
    signal leaveTapped

    objectName: "groupCallControlBar"
    implicitHeight: flow.implicitHeight + 2 * Theme.groupCallBarPadding
    enabled: bar.screenState.controlsVisible
    opacity: bar.screenState.controlsVisible ? 1 : 0
    transform: Translate {
        y: bar.screenState.controlsVisible ? 0 : bar.height
        Behavior on y {
            NumberAnimation {
                duration: Theme.groupCallBarSlide
                easing.type: Easing.OutCubic
            }
        }
    }
    Behavior on opacity {
        NumberAnimation {
            duration: Theme.groupCallBarFade
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.groupCallClear
            }
            GradientStop {
                position: 1
                color: Theme.groupCallBarShade
            }
        }
    }

    Flow {
        id: flow
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.groupCallBarPadding
        // Centred: one row as wide as its eight controls, or as the window allows.
        width: Math.min(bar.width - 2 * Theme.groupCallBarPadding,
                        8 * Theme.groupCallControlLabelWidth + 7 * Theme.groupCallControlSpacing)
        spacing: Theme.groupCallControlSpacing

        GroupCallControl {
            objectName: "controlMicrophone"
            readonly property bool on: !!bar.call && bar.call.microphoneOn
            codePoint: on ? 0xE029 : 0xE02B  // mic, mic_off
            label: on ? I18n.pick({"de": "Stumm", "en": "Mute", "nl": "Dempen", "fr": "Couper le micro", "es": "Silenciar", "it": "Disattiva audio", "pt": "Silenciar"})
                      : I18n.pick({"de": "Laut", "en": "Unmute", "nl": "Dempen opheffen", "fr": "Réactiver le micro", "es": "Activar sonido", "it": "Riattiva audio", "pt": "Ativar som"})
            highlighted: !on
            onTapped: bar.call.toggleMicrophone()
        }
        GroupCallControl {
            objectName: "controlCamera"
            readonly property bool on: !!bar.call && bar.call.cameraOn
            codePoint: on ? 0xE04B : 0xE04C  // videocam, videocam_off
            label: on ? I18n.pick({"de": "Kamera aus", "en": "Camera off", "nl": "Camera uit", "fr": "Caméra désactivée", "es": "Cámara apagada", "it": "Fotocamera spenta", "pt": "Câmera desligada"})
                      : I18n.pick({"de": "Kamera an", "en": "Camera on", "nl": "Camera aan", "fr": "Caméra activée", "es": "Cámara encendida", "it": "Fotocamera accesa", "pt": "Câmera ligada"})
            highlighted: !on
            onTapped: bar.cameraTapped()
        }
        GroupCallControl {
            objectName: "controlHand"
            codePoint: 0xE925  // pan_tool
            label: I18n.pick({"de": "Hand heben", "en": "Raise hand", "nl": "Hand opsteken", "fr": "Lever la main", "es": "Levantar la mano", "it": "Alza la mano", "pt": "Levantar a mão"})
            highlighted: !!bar.call && bar.call.handRaised
            highlightColour: Theme.groupCallAmber
            onTapped: bar.call.toggleHandRaised()
        }
        GroupCallControl {
            objectName: "controlScreen"
            readonly property bool sharing: !!bar.call && bar.call.screenSharing
            codePoint: sharing ? 0xE0E3 : 0xE0E2  // stop_screen_share, screen_share
            label: I18n.pick({"de": "Bildschirm", "en": "Screen", "nl": "Scherm", "fr": "Écran", "es": "Pantalla", "it": "Schermo", "pt": "Tela"})
            highlighted: sharing
            highlightColour: Theme.groupCallAccent
            onTapped: bar.shareTapped()
        }
        GroupCallControl {
            objectName: "controlChat"
            codePoint: 0xE0CA  // chat_bubble
            label: "Chat"
            highlighted: bar.screenState.chatOpen
            onTapped: bar.screenState.toggleChat()
        }
        GroupCallControl {
            objectName: "controlParticipants"
            codePoint: 0xE7FB  // people
            label: I18n.pick({"de": "Teilnehmer", "en": "participants", "nl": "deelnemers", "fr": "participants", "es": "participantes", "it": "partecipanti", "pt": "participantes"})
            highlighted: bar.screenState.participantsOpen
            onTapped: bar.screenState.toggleParticipants()
        }
        GroupCallControl {
            objectName: "controlMinimise"
            codePoint: 0xE8AA  // picture_in_picture
            label: I18n.pick({"de": "Minimieren", "en": "Minimize", "nl": "Minimaliseren", "fr": "Réduire", "es": "Minimizar", "it": "Riduci a icona", "pt": "Minimizar"})
            onTapped: bar.minimiseTapped()
        }
        GroupCallControl {
            objectName: "controlLeave"
            codePoint: 0xE0B1  // call_end
            label: I18n.pick({"de": "Verlassen", "en": "Leave", "nl": "Verlaten", "fr": "Quitter", "es": "Salir", "it": "Esci", "pt": "Sair"})
            leave: true
            onTapped: bar.leaveTapped()
        }
    }
}
