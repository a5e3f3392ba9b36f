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
    // How many pictures arrived so far.
    readonly property int frameCount: feed.frameCount

    objectName: "callVideoView"

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: view.fillMode
        transform: Scale {
            origin.x: output.width / 2
            xScale: view.mirrored ? -1 : 1
        }
    }

    CallVideoFeed {
        id: feed
        room: view.room
        participant: view.participant
        kind: view.kind
        videoSink: output.videoSink
    }
}
