import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginViews

// The personal tools hub on a screen of its own: the app bar with the title "Module" and the
// help button of "account_plugins", the hub as its body.
Page {
    id: page

    objectName: "toolsPage"
    title: body.title
    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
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
                objectName: "toolsHubTitle"
                Layout.fillWidth: true
                text: page.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                topic: "account_plugins"
            }
        }
    }

    ToolsHubScreen {
        id: body
        anchors.fill: parent
    }
}
