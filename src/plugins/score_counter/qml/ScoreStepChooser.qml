pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.ScoreCounter
import Vynora.Shared
import Vynora.Ui

// "Schritt:" and one chip per step; the chosen one filled with the primary colour.
RowLayout {
    id: chooser

    required property int step

    signal chosen(int value)

    spacing: Theme.spacingSmall
    Label {
        text: I18n.languageCode.length >= 0 ? ScoreTexts.text("Schritt") + ":" : ""
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
    }
    Repeater {
        model: [1, 5, 10, 25, 50]
        delegate: AbstractButton {
            id: chip
            required property int modelData
            readonly property bool current: chip.modelData === chooser.step

            objectName: "scoreStep_" + chip.modelData
            implicitWidth: Math.max(chip.implicitContentWidth + 2 * Theme.spacingMedium, Theme.buttonHeight)
            implicitHeight: Theme.buttonHeight * 0.75
            onClicked: chooser.chosen(chip.modelData)
            background: Rectangle {
                radius: height / 2
                color: chip.current ? Theme.primary : Qt.alpha(Theme.primary, 0.12)
                Behavior on color {
                    ColorAnimation {
                        duration: 150
                    }
                }
            }
            contentItem: Label {
                text: String(chip.modelData)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: chip.current ? "white" : Theme.primary
                font.pixelSize: Theme.textSmall
                font.weight: Font.DemiBold
                Behavior on color {
                    ColorAnimation {
                        duration: 150
                    }
                }
            }
        }
    }
}
