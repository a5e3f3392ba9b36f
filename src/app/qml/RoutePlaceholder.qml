import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// Stands in for a screen that is not built yet: names its route and what the route handed it.
Page {
    id: placeholder

    required property string routePattern
    required property string screenName
    required property var routeArguments
    // The arguments as "name: value", in name order.
    required property list<string> argumentLines

    objectName: "routePlaceholder"
    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        BackArrow {}
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(Theme.readableWidth, placeholder.width)
        spacing: Theme.spacingSmall

        Label {
            objectName: "placeholderRoute"
            Layout.fillWidth: true
            text: placeholder.routePattern
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "placeholderScreen"
            Layout.fillWidth: true
            text: placeholder.screenName
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Repeater {
            model: placeholder.argumentLines

            Label {
                required property string modelData

                Layout.fillWidth: true
                // Ids come from rooms and servers: shown as plain text.
                text: modelData
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                wrapMode: Text.WrapAnywhere
            }
        }
    }
}
