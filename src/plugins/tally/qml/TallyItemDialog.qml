import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// A new item or, with `editing`, an existing one: its name and unit price. "Speichern" hands back
// {"name", "priceCents"} only for a name and a readable price other than 0 (`check` decides);
// otherwise the dialog stays. With `editing` a first button deletes the item without asking.
// `focusName` puts the focus into the name at opening (the personal tally does).
Dialog {
    id: dialog

    // The controller's check: (name, price text) → the result, empty while it refuses.
    property var check
    property bool editing: false
    property bool focusName: false

    signal saved(var result)
    signal deleteAsked

    function start(name, price) {
        nameField.text = name === undefined ? "" : name;
        priceField.text = price === undefined ? "" : price;
        dialog.open();
        if (dialog.focusName)
            nameField.forceActiveFocus();
    }

    objectName: "tallyItemDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: dialog.editing ? PluginLabels.edit() : PluginLabels.addItem()
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium
        TextField {
            id: nameField
            objectName: "tallyItemNameField"
            Layout.fillWidth: true
            placeholderText: I18n.t("Artikelname")
            inputMethodHints: Qt.ImhPreferUppercase
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: priceField
                objectName: "tallyItemPriceField"
                Layout.fillWidth: true
                placeholderText: I18n.t("Preis") + " (3,50)"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                validator: RegularExpressionValidator {
                    regularExpression: /[-0-9,.]*/
                }
            }
            Label {
                text: "€"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
        }
        Label {
            objectName: "tallyItemPriceHelp"
            Layout.fillWidth: true
            text: I18n.t("Ohne Komma zählt die Eingabe in Cent: 350 = 3,50 €")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textCaption
        }
    }

    footer: DialogButtonBox {
        Button {
            id: deleteButton
            objectName: "tallyItemDelete"
            visible: dialog.editing
            flat: true
            text: PluginLabels.remove()
            contentItem: Label {
                text: deleteButton.text
                textFormat: Text.PlainText
                color: Theme.error
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: {
                dialog.focus = false;
                dialog.close();
                dialog.deleteAsked();
            }
        }
        Button {
            objectName: "tallyItemCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: {
                dialog.focus = false;
                dialog.reject();
            }
        }
        Button {
            id: saveButton
            objectName: "tallyItemSave"
            flat: true
            text: PluginLabels.save()
            contentItem: Label {
                text: saveButton.text
                textFormat: Text.PlainText
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: {
                const result = dialog.check(nameField.text, priceField.text);
                if (result.name === undefined)
                    return;
                dialog.focus = false;
                dialog.close();
                dialog.saved(result);
            }
        }
    }
}
