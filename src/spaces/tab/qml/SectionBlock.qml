pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// One section of the opened space: its header (arrow, name, mute marker, shortcuts, add and
// menu buttons) and, while expanded, one channel row per channel with its actions on a long
// press and the sheet of all its module entries.
ColumnLayout {
    id: block

    required property SpacesPageController controller
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: block.controller.texts
    required property string sectionId
    required property string name
    required property bool expanded
    required property bool showMuteMarker
    required property bool mayManageChildren
    required property bool hasChannels
    required property var channels
    required property var shortcuts

    signal menuAsked(string sectionId, string name)

    objectName: "sectionBlock_" + block.sectionId
    spacing: 0

    ItemDelegate {
        id: header
        objectName: "sectionHeader"
        Layout.fillWidth: true
        onClicked: block.controller.toggleSection(block.sectionId)
        onPressAndHold: block.menuAsked(block.sectionId, block.name)

        contentItem: RowLayout {
            spacing: Theme.spacingSmall

            MaterialIcon {
                // expand_more / chevron_right
                codePoint: block.expanded ? 0xE5CF : 0xE5CC
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            Label {
                objectName: "sectionName"
                Layout.fillWidth: true
                text: block.name.toUpperCase()
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.weight: Font.Bold
                font.letterSpacing: Theme.sectionLetterSpacing
            }
            MaterialIcon {
                objectName: "sectionMuteMarker"
                visible: block.showMuteMarker
                // notifications_off
                codePoint: 0xE7F6
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            Repeater {
                model: block.shortcuts

                delegate: ToolButton {
                    required property var modelData

                    objectName: "sectionShortcut"
                    ToolTip.visible: hovered
                    ToolTip.text: modelData.label
                    onClicked: block.controller.openRoute(modelData.route)

                    contentItem: MaterialIcon {
                        codePoint: modelData.icon // qmllint disable unqualified
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                }
            }
            ToolButton {
                objectName: "sectionAddChannel"
                visible: block.mayManageChildren
                onClicked: block.controller.addChannel(block.sectionId)

                contentItem: MaterialIcon {
                    // add
                    codePoint: 0xE145
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
            }
            ToolButton {
                objectName: "sectionMenuButton"
                visible: block.hasChannels
                onClicked: block.menuAsked(block.sectionId, block.name)

                contentItem: MaterialIcon {
                    // more_vert
                    codePoint: 0xE5D4
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
            }
        }
    }

    Label {
        objectName: "sectionEmpty"
        visible: block.expanded && !block.hasChannels
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingXLarge
        Layout.bottomMargin: Theme.spacingSmall
        text: block.texts.noChannels
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.textSmall
    }

    Repeater {
        model: block.expanded ? block.channels : []

        delegate: ChannelModuleEntries {
            required property var modelData

            Layout.fillWidth: true
            controller: block.controller
            channel: modelData
            onActionsAsked: (roomId, name) => channelActions.open(roomId, name)
            onAllEntriesAsked: (roomId, name, entries) => {
                allEntries.channelName = name;
                allEntries.entries = entries;
                allEntries.open();
            }
        }
    }

    ChannelActions {
        id: channelActions
        objectName: "channelActions"
        spaceId: block.controller.selectedSpaceId
    }
    ChannelEntriesSheet {
        id: allEntries
        objectName: "channelEntriesSheet"
        parent: Overlay.overlay
        controller: block.controller
    }
}
