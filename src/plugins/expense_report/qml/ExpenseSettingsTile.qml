import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// One row of the settings: a title, its subtitle and, at the right end, the value or a switch.
ItemDelegate {
    id: tile

    property string heading
    property string subtitle
    property string value
    property bool isSwitch: false
    property bool on: false

    signal toggled(bool on)

    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    onClicked: {
        if (tile.isSwitch)
            tile.toggled(!tile.on);
    }

    contentItem: RowLayout {
        spacing: Theme.spacingMedium
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: tile.heading
                textFormat: Text.PlainText
                font.pixelSize: Theme.textBody
                color: Theme.textPrimary
            }
            Label {
                Layout.fillWidth: true
                visible: tile.subtitle.length > 0
                text: tile.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
        }
        Label {
            objectName: "expenseSettingValue"
            visible: !tile.isSwitch
            text: tile.value
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            color: Theme.textPrimary
        }
        Switch {
            objectName: "expenseSettingSwitch"
            visible: tile.isSwitch
            checked: tile.on
            onToggled: tile.toggled(checked)
        }
    }
}
