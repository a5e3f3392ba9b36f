import QtQuick
import QtMultimedia
import Vynora.Calls

// One participant's video of a call: the track of kind "video" (camera) or "screen" of the
// participant with that identity in the media room, or the own track (the preview) when the
// identity is empty. Shows nothing until frames arrive.
Item {
    id: view

    // The media room of the call (a MediaRoom); null shows nothing.
    property QtObject room: null
    property string participant: ""
    property string kind: "video"
    // The own preview is shown as in a mirror.
    property bool mirrored: false
    property int fillMode: VideoOutput.PreserveAspectCrop
    // Above 0 the pictures are cut to corners of this radius (and always cover the view).
    property real radius: 0
    // How many pictures arrived so far.
    readonly property int frameCount: feed.frameCount

    objectName: "callVideoView"

    VideoOutput {
        id: output
        anchors.fill: parent
        visible: view.radius <= 0
        fillMode: view.fillMode
        transform: Scale {
            origin.x: output.width / 2
            xScale: view.mirrored ? -1 : 1
        }
    }

    RoundedVideoView {
        id: rounded
        anchors.fill: parent
        visible: view.radius > 0
        radius: view.radius
        mirrored: view.mirrored
    }

    CallVideoFeed {
        id: feed
        room: view.room
        participant: view.participant
        kind: view.kind
        videoSink: view.radius > 0 ? rounded.videoSink : output.videoSink
    }
}
