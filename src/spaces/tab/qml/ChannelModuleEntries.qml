pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// One channel of a section block in one line: the kind (a lock for a closed channel), the name
// (semi-bold while unread), the mute marker, up to three module icons and the "+N" chip, the
// "@" badge, the unread dot and the count pill. A tap opens the channel, a long press its
// actions; a module icon or the chip only runs its own action.
ItemDelegate {
    id: row

    required property SpacesPageController controller
    // The overview model's channel row (roomId, name, selected, closed, mention, dot, count,
    // unread, muteMarker, modules, shownModules, moreCount).
    required property var channel

    // One module entry as a small icon that runs the entry.
    component ModuleButton: ToolButton {
        id: moduleButton

        required property var modelData

        objectName: "channelModule"
        ToolTip.visible: hovered
        ToolTip.text: moduleButton.modelData.label
        onClicked: row.controller.openModuleEntry(moduleButton.modelData.route, moduleButton.modelData.pluginId,
                                                  moduleButton.modelData.spaceId, moduleButton.modelData.targetId)

        contentItem: MaterialIcon {
            codePoint: moduleButton.modelData.icon
            color: Theme.textSecondary
            font.pixelSize: Theme.iconSmall
        }
    }

    signal actionsAsked(string roomId, string name)
    signal allEntriesAsked(string roomId, string name, var entries)

    objectName: "channelRow_" + row.channel.roomId
    // The channel whose chat stands beside the pane.
    highlighted: row.channel.selected
    onClicked: row.controller.openChannel(row.channel.roomId)
    onPressAndHold: row.actionsAsked(row.channel.roomId, row.channel.name)

    background: Rectangle {
        radius: Theme.radiusSmall
        color: row.channel.selected ? Qt.alpha(Theme.primary, Theme.homeSelectedOpacity) : "transparent"
    }

    contentItem: RowLayout {
        spacing: Theme.spacingSmall

        MaterialIcon {
            objectName: "channelKind"
            // lock / tag
            codePoint: row.channel.closed ? 0xE897 : 0xE9EF
            color: Theme.textMuted
            font.pixelSize: Theme.iconSmall
        }
        Label {
            objectName: "channelName"
            Layout.fillWidth: true
            // Named by the space's members: plain text only.
            text: row.channel.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: row.channel.unread ? Theme.textPrimary : Theme.textSecondary
            font.pixelSize: Theme.textBody
            font.weight: row.channel.unread ? Font.DemiBold : Font.Normal
        }
        MaterialIcon {
            objectName: "channelMuteMarker"
            visible: row.channel.muteMarker.length > 0
            // notifications / notifications_off
            codePoint: row.channel.muteMarker === "bell" ? 0xE7F4 : 0xE7F6
            color: Theme.textMuted
            font.pixelSize: Theme.iconSmall
        }
        Repeater {
            model: row.channel.shownModules

            delegate: ModuleButton {}
        }
        Button {
            objectName: "channelMoreModules"
            visible: row.channel.moreCount > 0
            text: "+" + row.channel.moreCount
            flat: true
            padding: Theme.spacingTiny
            font.pixelSize: Theme.textCaption
            onClicked: row.allEntriesAsked(row.channel.roomId, row.channel.name, row.channel.modules)

            background: Rectangle {
                radius: height / 2
                color: Qt.alpha(Theme.primary, Theme.chipFillOpacity)
            }
        }
        Rectangle {
            objectName: "channelMention"
            visible: row.channel.mention
            Layout.preferredWidth: Theme.homeBadgeHeight
            Layout.preferredHeight: Theme.homeBadgeHeight
            radius: width / 2
            color: Theme.homeMentionMarker

            Label {
                anchors.centerIn: parent
                text: "@"
                textFormat: Text.PlainText
                color: Theme.onBadge
                font.pixelSize: Theme.textSmall
                font.weight: Font.Bold
            }
        }
        Rectangle {
            objectName: "channelUnreadDot"
            visible: row.channel.dot
            Layout.preferredWidth: Theme.tabBadgeDot
            Layout.preferredHeight: Theme.tabBadgeDot
            radius: width / 2
            color: Theme.primary
        }
        Rectangle {
            objectName: "channelCount"
            visible: row.channel.count.length > 0
            Layout.preferredHeight: Theme.homeBadgeHeight
            Layout.preferredWidth: Math.max(Theme.homeBadgeHeight, countText.implicitWidth + Theme.spacingSmall)
            radius: height / 2
            color: Theme.unreadBadge

            // The count's width without an id, which the deferred content item cannot hold.
            readonly property Item countText: children[0]

            Label {
                objectName: "channelCountText"
                anchors.centerIn: parent
                text: row.channel.count
                textFormat: Text.PlainText
                color: Theme.onBadge
                font.pixelSize: Theme.textCaption
                font.weight: Font.Bold
            }
        }
    }
}
