import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared

// The add dialog (no item) and the edit dialog of an item: number, name, kind, category, the
// pieces (minus only from 2) and the description. "Speichern" closes it once written; a failure
// keeps it with its input.
Dialog {
    id: dialog

    required property InventoryController inventory
    property string itemId: ""
    property int quantity: 1

    objectName: "inventoryItemDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: dialog.itemId === "" ? dialog.inventory.text("Gegenstand hinzufügen") : "Bearbeiten"
    standardButtons: Dialog.NoButton

    // Opens the dialog empty (no item) or with the item's values.
    function show(item: string) {
        const values = item === "" ? ({}) : dialog.inventory.itemValues(item);
        dialog.itemId = item;
        numberField.text = values.number || "";
        nameField.text = values.name || "";
        kindField.text = values.kind || "";
        categoryField.text = values.category || "";
        descriptionField.text = values.description || "";
        dialog.quantity = item === "" ? 1 : (values.quantity || 0);
        dialog.open();
        nameField.forceActiveFocus();
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        Label {
            text: "Inventarnummer"
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        TextField {
            id: numberField
            objectName: "inventoryFieldNumber"
            Layout.fillWidth: true
            placeholderText: "z. B. B-014"
        }
        Label {
            text: "Name"
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        TextField {
            id: nameField
            objectName: "inventoryFieldName"
            Layout.fillWidth: true
            placeholderText: dialog.itemId === "" ? "z.B. Trompete, Fußball, Schlüssel" : ""
        }
        Label {
            text: "Art"
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        TextField {
            id: kindField
            objectName: "inventoryFieldKind"
            Layout.fillWidth: true
            placeholderText: dialog.itemId === "" ? "z. B. Klarinette, C-Flöte, Trikot Gr. M" : "z. B. Klarinette, C-Flöte"
        }
        Label {
            text: dialog.inventory.text("Kategorie")
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        TextField {
            id: categoryField
            objectName: "inventoryFieldCategory"
            Layout.fillWidth: true
            placeholderText: dialog.itemId === "" ? "z.B. Instrumente, Sportgeräte" : ""
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: dialog.inventory.text("Anzahl")
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            ToolButton {
                objectName: "inventoryQuantityMinus"
                enabled: dialog.quantity >= 2
                onClicked: dialog.quantity -= 1
                contentItem: MaterialIcon {
                    // remove
                    codePoint: 0xE15B
                    font.pixelSize: Theme.iconSmall
                    color: parent.enabled ? Theme.textPrimary : Theme.textFaint
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Label {
                objectName: "inventoryQuantityValue"
                text: dialog.quantity
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            ToolButton {
                objectName: "inventoryQuantityPlus"
                onClicked: dialog.quantity += 1
                contentItem: MaterialIcon {
                    // add
                    codePoint: 0xE145
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        Label {
            text: dialog.inventory.text("Beschreibung")
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        TextArea {
            id: descriptionField
            objectName: "inventoryFieldDescription"
            Layout.fillWidth: true
            Layout.preferredHeight: 2 * font.pixelSize * Theme.lineHeightRelaxed + topPadding + bottomPadding
            wrapMode: TextEdit.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "inventoryItemCancel"
            flat: true
            text: dialog.inventory.text("Abbrechen")
            onClicked: dialog.close()
        }
        Button {
            objectName: "inventoryItemSave"
            flat: true
            enabled: !dialog.inventory.saving
            text: dialog.inventory.text("Speichern")
            onClicked: {
                if (nameField.text.trim() === "") {
                    dialog.close();
                    return;
                }
                dialog.inventory.save(dialog.itemId, numberField.text, nameField.text, kindField.text,
                                      categoryField.text, dialog.quantity, descriptionField.text);
            }
        }
    }
}
