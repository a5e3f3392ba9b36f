import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Notes
import Vynora.Shared
import Vynora.Ui

// One image attachment on a black page, fitted into it; pinching zooms, dragging moves it. The
// spinner stays until the whole image is there.
Page {
    id: viewer

    required property string noteId
    required property string eventId

    objectName: "noteImageViewer"
    background: Rectangle {
        color: Theme.callScreenBackground
    }
    header: ToolBar {
        background: Rectangle {
            color: Theme.callScreenBackground
        }
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "noteImageViewerBack"
                Accessible.name: I18n.t("Zurück")
                onClicked: Navigation.back()
                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.onCallScreen
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    Item {
        id: stage
        anchors.fill: parent
        clip: true
        NoteImage {
            id: picture
            objectName: "noteViewerImage"
            width: stage.width
            height: stage.height
            fill: false
            noteId: viewer.noteId
            eventId: viewer.eventId
        }
        PinchHandler {
            target: picture
            minimumScale: 1
            maximumScale: 8
        }
        DragHandler {
            target: picture
        }
    }
    BusyIndicator {
        objectName: "noteViewerLoading"
        anchors.centerIn: parent
        visible: picture.status !== "ready"
        running: visible
    }
}
