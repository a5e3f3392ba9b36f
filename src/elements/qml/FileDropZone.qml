import QtQuick
import QtQuick.Controls
import Vynora.Style
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// Wraps a screen's content: files dragged from the file manager show a hint over it, and the
// dropped ones go to the handler one after the other. Never blocks the content's pointer events.
Item {
    id: zone

    // The screen's own handler (its C++ sets what a file does); else one that announces each
    // file through fileDropped.
    property FileDropHandler handler: FileDropHandler {}
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }

    DropArea {
        objectName: "fileDropArea"
        anchors.fill: parent
        onEntered: drag => {
            drag.accepted = zone.handler.enter(drag.getDataAsString("text/uri-list"));
            if (drag.accepted)
                drag.action = Qt.CopyAction;
        }
        onExited: zone.handler.leave()
        onDropped: drop => {
            const uriList = drop.getDataAsString("text/uri-list");
            zone.handler.drop(uriList);
            drop.accept(Qt.CopyAction);
        }
    }

    Rectangle {
        objectName: "fileDropHint"
        anchors.fill: parent
        visible: zone.handler.dragging
        color: Theme.primaryTint

        Pane {
            anchors.centerIn: parent
            Material.elevation: 4
            background: Rectangle {
                radius: Theme.radiusSmall
                color: Theme.background
                border.color: Theme.primary
                border.width: 2
            }

            Label {
                objectName: "fileDropText"
                text: I18n.t("Zum Senden hier ablegen")
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
        }
    }
}
