pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vynora.AccountScreens
import Vynora.Chat
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// The Communities tab's body: the space rail, a divider and the pane the gate chooses (no
// communities, select a community, the space's rules until accepted, the community panel); from
// the controller's wide width on the pane keeps its fixed width and the chosen channel's chat
// stands beside it, keyed by its room id.
RowLayout {
    id: body

    required property SpacesPageController controller

    signal spaceSheetAsked(string spaceId, string name)
    signal folderSheetAsked(string folderId, string name)
    signal addMenuAsked(var entries)
    signal sectionMenuAsked(string sectionId, string name)

    objectName: "spaceChannelView"
    spacing: 0

    Binding {
        body.controller.availableWidth: body.width
    }

    SpaceRail {
        Layout.fillHeight: true
        Layout.preferredWidth: Theme.spaceRailWidth
        controller: body.controller
        onSpaceSheetAsked: (spaceId, name) => body.spaceSheetAsked(spaceId, name)
        onFolderSheetAsked: (folderId, name) => body.folderSheetAsked(folderId, name)
    }
    Rectangle {
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        color: Theme.divider
    }
    Item {
        objectName: "communityPane"
        Layout.fillHeight: true
        Layout.fillWidth: !body.controller.wideLayout
        Layout.preferredWidth: body.controller.wideLayout ? body.controller.paneWidth : -1

        NoCommunitiesView {
            anchors.fill: parent
            visible: body.controller.paneView === "noCommunities"
            controller: body.controller
        }
        SelectCommunityHint {
            anchors.fill: parent
            visible: body.controller.paneView === "selectHint"
            controller: body.controller
        }
        // The selected space's rules until accepted; one panel per space.
        Repeater {
            objectName: "rulesGate"
            model: body.controller.paneView === "rules" ? [body.controller.selectedSpaceId] : []

            delegate: ServerRulesPanel {
                id: rules

                required property string modelData

                anchors.fill: parent
                spaceId: modelData
                onAccepted: body.controller.reevaluate()

                Connections {
                    target: body.controller
                    // A rules text saved meanwhile shows at once.
                    function onChanged() {
                        if (!rules.rules.busy)
                            rules.rules.refresh();
                    }
                }
            }
        }
        CommunityPanel {
            anchors.fill: parent
            visible: body.controller.paneView === "panel"
            controller: body.controller
            onAddMenuAsked: entries => body.addMenuAsked(entries)
            onSectionMenuAsked: (sectionId, name) => body.sectionMenuAsked(sectionId, name)
        }
    }
    Rectangle {
        visible: body.controller.wideLayout
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        color: Theme.divider
    }
    Item {
        objectName: "spaceChatPane"
        visible: body.controller.wideLayout
        Layout.fillWidth: true
        Layout.fillHeight: true

        // No channel chosen: a large chat icon.
        MaterialIcon {
            objectName: "noChannelOpened"
            anchors.centerIn: parent
            visible: body.controller.shownChatId.length === 0
            // chat
            codePoint: 0xE0B7
            color: Theme.textFaint
            font.pixelSize: Theme.iconHuge * 2
        }
        // One chat page per room: another channel makes a new page.
        Repeater {
            model: body.controller.shownChatId.length > 0 ? [body.controller.shownChatId] : []

            delegate: ChatScreen {
                required property string modelData

                objectName: "spaceChat"
                anchors.fill: parent
                roomId: modelData
            }
        }
    }
}
