import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui

// The app bar of a kit's wizard: the back arrow when pushed, the title and the help topic.
ToolBar {
    id: bar

    required property string title
    required property string helpTopic
    property string helpName

    RowLayout {
        anchors.fill: parent

        ToolButton {
            objectName: "backButton"
            visible: Navigation.depth > 1
            onClicked: Navigation.back()

            contentItem: MaterialIcon {
                // arrow_back
                codePoint: 0xE5C4
                color: Theme.textPrimary
                font.pixelSize: Theme.iconMedium
            }
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingMedium
            text: bar.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.textTitle
        }
        HelpButton {
            objectName: bar.helpName
            topic: bar.helpTopic
        }
    }
}
