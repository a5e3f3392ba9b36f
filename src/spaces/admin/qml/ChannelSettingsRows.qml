pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.SpaceAdmin

// Channel rows of the settings page: a tap opens the chat; for editors a menu button at the end.
ColumnLayout {
    id: rows

    required property SpaceChannelsPartController controller
    required property ChannelSettingsActions actions
    // {"id", "name"} per channel.
    property var channels: []

    spacing: 0

    Repeater {
        model: rows.channels

        delegate: ItemDelegate {
            id: row

            required property var modelData

            objectName: "channelSettingsRow_" + row.modelData.id
            Layout.fillWidth: true
            leftPadding: Theme.spacingXLarge
            onClicked: rows.controller.openChannel(row.modelData.id)

            contentItem: RowLayout {
                spacing: Theme.spacingMedium

                MaterialIcon {
                    // tag
                    codePoint: 0xE9EF
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                ToolButton {
                    objectName: "channelSettingsMenu_" + row.modelData.id
                    visible: rows.controller.editor
                    onClicked: rows.actions.openMenu(row.modelData.id)

                    contentItem: MaterialIcon {
                        // more_vert
                        codePoint: 0xE5D4
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                }
            }
        }
    }
}
