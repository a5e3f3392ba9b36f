import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One theme of the list: its name, its description, five swatches of its own colours (the
// palette's divider for a colour it leaves open), ringed and checked while selected.
AbstractButton {
    id: card

    property var theme: ({})
    readonly property bool selected: card.theme.selected === true

    objectName: "themeCard"
    implicitHeight: content.implicitHeight + 2 * Theme.spacingLarge

    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.settingsCardRadius
        border.width: card.selected ? 2 * Theme.settingsDividerWidth : 0
        border.color: Theme.primary
    }

    contentItem: Item {}

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingMedium

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                objectName: "themeCardName"
                Layout.fillWidth: true
                text: card.theme.name
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "themeCardDescription"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingTiny
                visible: text.length > 0
                text: card.theme.description
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textRowSubtitle
            }
            Row {
                Layout.topMargin: Theme.spacingSmall + Theme.spacingTiny / 2
                spacing: Theme.spacingSmall - Theme.spacingTiny / 2

                Repeater {
                    model: card.theme.swatches ? card.theme.swatches.length : 0

                    delegate: Rectangle {
                        required property int index

                        objectName: "themeSwatch"
                        width: Theme.settingsSwatch
                        height: Theme.settingsSwatch
                        radius: width / 2
                        color: card.theme.swatchSet[index] ? card.theme.swatches[index] : Theme.divider // qmllint disable unqualified
                        border.width: Theme.settingsDividerWidth
                        border.color: Theme.divider
                    }
                }
            }
        }
        MaterialIcon {
            objectName: "themeCardCheck"
            visible: card.selected
            // check_circle
            codePoint: 0xE86C
            color: Theme.primary
            font.pixelSize: Theme.settingsCheckCircle
        }
    }
}
