pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.GroupCash
import Vynora.Plugins
import Vynora.Shared

// "Übertrag": a balance taken over from another app or cash box as an expense without a split.
// Nothing is chosen at first; only "-", digits, "," and "." can be typed, and an amount of 0 cents
// keeps the dialog open.
Dialog {
    id: dialog

    required property GroupCashScreenController controller

    function ask() {
        persons.currentIndex = -1;
        amount.text = "";
        dialog.open();
    }

    objectName: "groupCashCarryOverDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: GroupCashWords.of("carryOver")
    onClosed: amount.text = ""

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall
        Label {
            Layout.fillWidth: true
            text: GroupCashWords.of("carryOverHint")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        Label {
            text: GroupCashWords.of("paidBy")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        ComboBox {
            id: persons
            objectName: "groupCashCarryOverPerson"
            Layout.fillWidth: true
            model: dialog.controller.carryPersons
            textRole: "name"
            valueRole: "key"
            currentIndex: -1
            displayText: currentIndex < 0 ? "" : currentText
        }
        Label {
            text: GroupCashWords.of("price") + " (" + dialog.controller.currencySymbol + ")"
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        TextField {
            id: amount
            objectName: "groupCashCarryOverAmount"
            Layout.fillWidth: true
            placeholderText: "-12,50 oder 25,00"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            validator: RegularExpressionValidator {
                regularExpression: /[-0-9,.]*/
            }
        }
        Label {
            Layout.fillWidth: true
            text: GroupCashWords.of("carryOverSign")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "groupCashCarryOverCancel"
            text: PluginLabels.cancel()
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "groupCashCarryOverAdd"
            text: PluginLabels.add()
            highlighted: true
            onClicked: {
                const person = persons.currentIndex < 0 ? "" : persons.currentValue;
                if (!dialog.controller.carryOverTakes(person, amount.text))
                    return;
                const typed = amount.text;
                dialog.close();
                dialog.controller.addCarryOver(person, typed);
            }
        }
    }
}
