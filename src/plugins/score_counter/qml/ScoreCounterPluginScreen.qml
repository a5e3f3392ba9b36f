pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Plugins
import Vynora.ScoreCounter
import Vynora.Shared
import Vynora.Ui

// The score counter of a space: its visible channels with their number of games; a channel
// opens its game list.
Page {
    id: screen

    required property string spaceId
    readonly property ScoreCounterPluginController controller: plugin

    objectName: "scoreCounterPluginScreen"
    title: PluginLabels.scoreCounter()
    background: Rectangle {
        color: Theme.background
    }

    ScoreCounterPluginController {
        id: plugin
        spaceId: screen.spaceId
    }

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
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "scoreCounterPluginHelp"
                visible: !plugin.spaceFound
                topic: "score_counter"
            }
        }
    }

    Label {
        objectName: "scoreCounterNoSpace"
        anchors.centerIn: parent
        visible: !plugin.spaceFound
        text: PluginLabels.error()
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    Label {
        objectName: "scoreCounterNoChannels"
        anchors.centerIn: parent
        visible: plugin.spaceFound && plugin.channels.count === 0
        text: PluginLabels.noChats()
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    ListView {
        id: rows
        objectName: "scoreCounterChannels"
        anchors.fill: parent
        visible: plugin.spaceFound && plugin.channels.count > 0
        model: plugin.channels
        clip: true
        delegate: ItemDelegate {
            id: row
            required property string key
            required property string name
            required property string subtitle
            required property int index
            objectName: "scoreCounterChannel_" + row.key
            width: rows.width
            onClicked: Navigation.pushPage(Qt.resolvedUrl("ScoreCounterGameListScreen.qml"), {
                                               "roomId": row.key,
                                               "roomName": row.name
                                           })
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // leaderboard
                    codePoint: 0xF20C
                    color: Theme.primary
                    font.pixelSize: Theme.iconMedium
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: row.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        objectName: "scoreCounterChannelCount_" + row.key
                        Layout.fillWidth: true
                        text: row.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                MaterialIcon {
                    // chevron_right
                    codePoint: 0xE5CC
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                visible: row.index < rows.count - 1
                color: Theme.divider
            }
        }
    }
}
