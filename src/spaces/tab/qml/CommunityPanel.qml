pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Spaces

// The selected space's home in the pane beside the rail: its name with the way into its
// settings, its modules, the add menu by rights, and its section blocks with their channels.
ColumnLayout {
    id: panel

    required property SpacesPageController controller
    readonly property var texts: panel.controller.texts

    // The add menu's rows ({"id", "label", …}); the page opens the sheet.
    signal addMenuAsked(var entries)
    signal sectionMenuAsked(string sectionId, string name)

    objectName: "communityPanel"
    spacing: 0

    RowLayout {
        objectName: "communityPanelHeader"
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingSmall
        Layout.topMargin: Theme.spacingSmall
        Layout.bottomMargin: Theme.spacingSmall
        spacing: Theme.spacingSmall

        Label {
            objectName: "communityPanelName"
            Layout.fillWidth: true
            text: panel.controller.selectedSpaceName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
            font.weight: Font.DemiBold
        }
        ToolButton {
            objectName: "communityPanelSettings"
            ToolTip.visible: hovered
            ToolTip.text: panel.texts.spaceSettings
            onClicked: panel.controller.openSpaceSettings()

            contentItem: MaterialIcon {
                // settings
                codePoint: 0xE8B8
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        HelpButton {
            objectName: "communityPanelHelp"
            topic: "spaces"
            compact: true
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Theme.divider
    }
    RowLayout {
        objectName: "channelHeaderRow"
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingSmall
        spacing: Theme.spacingSmall

        Label {
            objectName: "channelHeaderLabel"
            Layout.fillWidth: true
            text: panel.texts.channelsHeader.toUpperCase()
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
            font.weight: Font.DemiBold
            font.letterSpacing: Theme.sectionLetterSpacing
        }
        Button {
            objectName: "communityPanelModules"
            flat: true
            text: panel.texts.modules
            font.pixelSize: Theme.textSmall
            onClicked: panel.controller.openSpaceModules()
        }
        ToolButton {
            objectName: "overviewAdd"
            visible: panel.controller.addEntries.length > 0
            onClicked: panel.addMenuAsked(panel.controller.addEntries)

            contentItem: MaterialIcon {
                // add
                codePoint: 0xE145
                color: Theme.textPrimary
                font.pixelSize: Theme.iconMedium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
    Flow {
        objectName: "spaceAdminRow"
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingLarge
        visible: panel.controller.adminEntries.length > 0
        spacing: Theme.spacingSmall

        Repeater {
            model: panel.controller.adminEntries

            delegate: Button {
                required property var modelData

                objectName: "spaceAdmin_" + modelData.id
                text: modelData.label
                flat: true
                onClicked: panel.controller.openRoute(modelData.route)
            }
        }
    }
    ListView {
        objectName: "overviewList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: !panel.controller.panelEmpty
        clip: true
        model: panel.controller.overview

        delegate: SectionBlock {
            width: ListView.view ? ListView.view.width : 0
            controller: panel.controller
            onMenuAsked: (sectionId, name) => panel.sectionMenuAsked(sectionId, name)
        }
    }
    EmptyCommunityPanel {
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: panel.controller.panelEmpty
        controller: panel.controller
    }
}
