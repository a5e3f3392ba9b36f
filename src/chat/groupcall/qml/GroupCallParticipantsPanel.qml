import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Elements
import Vynora.Ui
import Vynora.GroupCall

// The participants panel at the right edge: one row per participant with its initial, name,
// raised hand, pin (focused) and microphone; a remote row toggles the focus.
Rectangle {
    id: panel

    required property GroupCallScreenState screenState
    readonly property var call: panel.screenState.provider
    readonly property var participants: panel.call ? panel.call.participantList : []

    objectName: "groupCallParticipantsPanel"
    width: Theme.groupCallPanelWidth
    radius: Theme.groupCallPanelRadius
    color: Theme.groupCallPanel

    Row {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.groupCallPanelMargin
        spacing: Theme.groupCallPanelMargin
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            codePoint: 0xE7FB  // people
            color: Theme.groupCallText
        }
        Label {
            objectName: "participantsPanelTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - 2 * Theme.groupCallControlSize
            text: I18n.pick({"de": "Teilnehmer", "en": "participants", "nl": "deelnemers", "fr": "participants", "es": "participantes", "it": "partecipanti", "pt": "participantes"})
                  + " (" + panel.participants.length + ")"
            textFormat: Text.PlainText
            color: Theme.groupCallText
            font.weight: Font.Bold
        }
        ToolButton {
            objectName: "participantsPanelClose"
            contentItem: MaterialIcon {
                codePoint: 0xE5CD  // close
                color: Theme.groupCallText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: panel.screenState.toggleParticipants()
        }
    }

    ListView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.margins: Theme.groupCallPanelMargin
        clip: true
        model: panel.participants
        delegate: ItemDelegate {
            id: row
            required property var modelData
            readonly property string name: row.modelData.name || ""
            objectName: "participantRow"
            width: ListView.view.width
            onClicked: if (!row.modelData.local) panel.screenState.toggleFocus(row.modelData.identity)
            contentItem: Row {
                spacing: Theme.groupCallPanelMargin
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.groupCallRowAvatar
                    height: Theme.groupCallRowAvatar
                    radius: width / 2
                    color: Theme.groupCallAvatarSmall
                    Text {
                        anchors.centerIn: parent
                        text: row.name.length > 0 ? row.name.charAt(0).toUpperCase() : "?"
                        textFormat: Text.PlainText
                        color: Theme.groupCallText
                    }
                }
                Label {
                    objectName: "participantRowName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - Theme.groupCallRowAvatar - 4 * Theme.groupCallControlIcon
                    text: row.modelData.local
                          ? row.name + " (" + I18n.pick({"de": "Du", "en": "You", "nl": "Jij", "fr": "Vous", "es": "Tú", "it": "Tu", "pt": "Você"}) + ")"
                          : row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.groupCallText
                }
                Text {
                    objectName: "participantRowHand"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !!row.modelData.handRaised
                    text: "✋"
                    textFormat: Text.PlainText
                }
                MaterialIcon {
                    objectName: "participantRowPin"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: panel.screenState.focusedIdentity === row.modelData.identity  // qmllint disable unqualified
                    codePoint: 0xE55F  // place
                    color: Theme.groupCallAccent
                }
                MaterialIcon {
                    objectName: "participantRowMicrophone"
                    anchors.verticalCenter: parent.verticalCenter
                    codePoint: row.modelData.muted ? 0xE02B : 0xE029  // mic_off, mic
                    color: row.modelData.muted ? Theme.groupCallMuted : Theme.groupCallUnmuted
                }
            }
        }
    }
}
