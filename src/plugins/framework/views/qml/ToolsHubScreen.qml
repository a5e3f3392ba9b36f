import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginViews

// The personal tools hub: the tools of the catalog in collapsible sections (favourites first),
// a tap opening a tool and a long press asking whether it is a favourite.
Page {
    id: screen

    objectName: "toolsHubScreen"
    background: Rectangle {
        color: Theme.background
    }

    ToolsHubController {
        id: hub
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                visible: Navigation.canGoBack()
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
                text: hub.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                topic: "account_plugins"
            }
        }
    }

    ListView {
        id: sections
        objectName: "toolsHubSections"
        anchors.fill: parent
        clip: true
        model: hub.sections
        spacing: Theme.spacingSmall
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: ToolSection {
            required property var modelData

            width: sections.width // qmllint disable unqualified
            section: modelData
            onToolOpened: toolId => hub.open(toolId) // qmllint disable unqualified
            onExpandedToggled: expanded => hub.keepExpanded(modelData.key, expanded) // qmllint disable unqualified
            onFavoriteAsked: toolId => hub.askFavorite(toolId) // qmllint disable unqualified
        }
    }

    FavoriteChoiceSheet {
        hub: hub
    }
}
