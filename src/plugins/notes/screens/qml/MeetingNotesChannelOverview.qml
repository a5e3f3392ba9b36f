pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Notes
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The meeting notes of a space: one tile per visible channel with its note count; room admins
// switch the export of notes per channel. A tile opens the channel's note list.
Page {
    id: screen

    required property string spaceId
    readonly property MeetingNotesOverviewController controller: overview

    objectName: "meetingNotesChannelOverview"
    title: overview.text("DIZ Notes")
    background: Rectangle {
        color: Theme.background
    }

    MeetingNotesOverviewController {
        id: overview
        spaceId: screen.spaceId
    }

    onVisibleChanged: if (visible) overview.reload()

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "meetingNotesHelp"
                topic: "meeting_notes"
            }
        }
    }

    Label {
        objectName: "meetingNotesOverviewError"
        anchors.centerIn: parent
        visible: !overview.found
        text: PluginLabels.error()
    }
    Label {
        objectName: "meetingNotesNoChats"
        anchors.centerIn: parent
        visible: overview.found && overview.channels.count === 0
        text: PluginLabels.noChats()
        color: Theme.textSecondary
    }

    ListView {
        objectName: "meetingNotesChannels"
        anchors.fill: parent
        visible: overview.found
        clip: true
        model: overview.channels
        delegate: ItemDelegate {
            id: tile
            required property string key
            required property string name
            required property string subtitle
            required property bool admin
            required property bool exportOn
            objectName: "channelTile_" + key
            width: ListView.view.width
            onClicked: Navigation.pushPage(Qt.resolvedUrl("MeetingNotesScreen.qml"), {
                "roomId": tile.key,
                "roomName": tile.name,
                "spaceId": screen.spaceId
            })
            contentItem: ColumnLayout {
                spacing: Theme.spacingTiny
                Label {
                    Layout.fillWidth: true
                    text: tile.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.textBody
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall
                    Label {
                        objectName: "channelSubtitle"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: tile.subtitle
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                    Label {
                        visible: tile.admin
                        text: "·"
                        color: Theme.textSecondary
                    }
                    Button {
                        objectName: "exportSwitch"
                        visible: tile.admin
                        flat: true
                        text: (tile.exportOn ? "⇪ " : "⊘ ") + overview.text(tile.exportOn ? "Export an" : "Export aus")
                        palette.buttonText: tile.exportOn ? Theme.primary : Theme.textTertiary
                        onClicked: overview.toggleExport(tile.key)
                    }
                }
            }
        }
    }
}
