pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.SpaceSettings

// "Sichtbarkeit": public (anyone with the link) or invite only, switched at once.
Rectangle {
    id: card

    required property SpaceSettingsState state
    readonly property var texts: card.state.texts

    objectName: "spaceVisibilityCard"
    color: Theme.background
    border.color: Theme.divider
    radius: Theme.storageCardRadius
    implicitHeight: row.implicitHeight + 2 * Theme.spacingMedium

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingMedium

        MaterialIcon {
            // public
            codePoint: 0xE80B
            color: Theme.textSecondary
            font.pixelSize: Theme.iconMedium
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny

            Label {
                text: card.texts.visibility
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Label {
                objectName: "spaceVisibilityText"
                Layout.fillWidth: true
                text: card.state.visibilityText
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.pixelSize: Theme.textSmall
                wrapMode: Text.Wrap
            }
        }
        Switch {
            objectName: "spaceVisibilitySwitch"
            checked: card.state.isPublic
            onToggled: {
                const wanted = checked;
                // The switch shows the join rule as it reads until the write lands.
                checked = Qt.binding(() => card.state.isPublic);
                card.state.setPublic(wanted);
            }
        }
    }
}
