import QtQuick
import QtQuick.Controls
import QtMultimedia
import Vynora.Calls
import Vynora.Shared
import Vynora.Elements
import Vynora.Ui

// One participant of a group call: the camera's video (a video view of the media room's track),
// else the avatar on dark grey; a raised hand at the top right; the name
// (the own one followed by " (Du)") and a muted microphone along the bottom; an accent frame
// while focused. A tap toggles the focus.
Item {
    id: tile

    // {identity, name, local, muted, handRaised, cameraTrack} of the provider's participant list.
    property var participant: ({})
    property bool focused: false
    // The room of the call for the avatar's picture; empty: the initial only.
    property string roomId
    // The call's media room, whose track the video view shows; null: the avatar only.
    property QtObject mediaRoom: null
    readonly property string identity: tile.participant.identity || ""
    readonly property string name: tile.participant.name || tile.identity
    readonly property bool hasVideo: !!tile.participant.cameraTrack
    // Where the participant's video is shown; a video view goes into it.
    readonly property alias videoArea: videoArea

    signal tapped

    objectName: "participantTile"

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: Theme.groupCallTileRadius
        color: Theme.groupCallTile
        clip: true

        Item {
            id: videoArea
            objectName: "participantVideoArea"
            anchors.fill: parent

            CallVideoView {
                id: video
                objectName: "participantVideo"
                anchors.fill: parent
                visible: tile.hasVideo
                room: tile.hasVideo ? tile.mediaRoom : null
                // The own camera is the room's local track, shown as in a mirror.
                participant: tile.participant.local ? "" : tile.identity
                mirrored: !!tile.participant.local
                kind: "video"
                fillMode: VideoOutput.PreserveAspectCrop
            }
        }

        UserAvatar {
            objectName: "participantAvatar"
            anchors.centerIn: parent
            // Until the first picture arrives, the avatar stands for the video too.
            visible: !tile.hasVideo || video.frameCount === 0
            name: tile.name
            userId: tile.identity
            diameter: Math.max(Theme.groupCallAvatarMin, Math.min(Theme.groupCallAvatarMax,
                               Theme.groupCallAvatarShare * Math.min(tile.width, tile.height)))
            fontSize: diameter / 2.5
        }

        Rectangle {
            objectName: "participantHand"
            visible: !!tile.participant.handRaised
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Theme.groupCallPanelMargin
            width: Theme.groupCallHandBadge
            height: Theme.groupCallHandBadge
            radius: width / 2
            color: Theme.groupCallAmber
            Text {
                anchors.centerIn: parent
                text: "✋"
                textFormat: Text.PlainText
                font.pixelSize: Theme.groupCallHandBadge * 0.6
            }
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: nameRow.implicitHeight + 2 * Theme.groupCallPanelMargin
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: Theme.groupCallClear
                }
                GradientStop {
                    position: 1
                    color: Theme.groupCallTileShade
                }
            }
            Row {
                id: nameRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Theme.groupCallPanelMargin
                spacing: Theme.groupCallPanelMargin / 2
                Label {
                    objectName: "participantName"
                    width: Math.min(implicitWidth, nameRow.width - muted.width - nameRow.spacing)
                    // A name any member could set: shown as plain text.
                    text: tile.participant.local
                          ? tile.name + " (" + I18n.pick({"de": "Du", "en": "You", "nl": "Jij", "fr": "Vous", "es": "Tú", "it": "Tu", "pt": "Você"}) + ")"
                          : tile.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.groupCallText
                }
                MaterialIcon {
                    id: muted
                    objectName: "participantMuted"
                    visible: !!tile.participant.muted
                    codePoint: 0xE02B  // mic_off
                    color: Theme.groupCallMuted
                }
            }
        }
    }

    Rectangle {
        objectName: "participantFocusFrame"
        anchors.fill: parent
        visible: tile.focused
        radius: Theme.groupCallTileRadius
        color: Theme.groupCallClear
        border.width: Theme.groupCallFocusFrame
        border.color: Theme.groupCallAccent
    }

    TapHandler {
        onTapped: tile.tapped()
    }
}
