import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.PluginViews

// The personal tools hub: the tools of the catalog in collapsible sections (favourites first),
// a tap opening a tool and a long press asking whether it is a favourite. ToolsPage shows it as
// its body.
Item {
    id: screen

    // "Module".
    readonly property string title: hub.title

    objectName: "toolsHubScreen"

    ToolsHubController {
        id: hub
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
