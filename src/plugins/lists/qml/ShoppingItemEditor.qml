pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Lists
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// "Eintrag": the item's text, quantity and category, or its deletion; the category follows the
// text until it is chosen by hand. `finished` carries the result; cancel and dismissal none.
Dialog {
    id: editor

    property string itemId
    readonly property ShoppingItemEditorState editorState: working

    signal finished(string itemId, bool remove, string name, string quantity, int category)

    function edit(itemId, name, quantity, category) {
        editor.itemId = itemId;
        working.start(name, quantity, category);
        nameField.text = working.name;
        quantityField.text = working.quantity;
        editor.open();
    }

    objectName: "shoppingItemEditor"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: I18n.t("Eintrag")
    onOpened: nameField.forceActiveFocus()

    ShoppingItemEditorState {
        id: working
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: Theme.spacingSmall
            Label {
                text: I18n.t("Was")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            TextField {
                id: nameField
                objectName: "shoppingEditorName"
                Layout.fillWidth: true
                onTextEdited: working.name = nameField.text
            }
            Label {
                text: I18n.t("Menge (optional)")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            TextField {
                id: quantityField
                objectName: "shoppingEditorQuantity"
                Layout.fillWidth: true
                placeholderText: I18n.t("z. B. 2 Liter")
                onTextEdited: working.quantity = quantityField.text
            }
            Label {
                text: I18n.t("Warengruppe")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            ComboBox {
                objectName: "shoppingEditorCategory"
                Layout.fillWidth: true
                model: working.categoryNames
                currentIndex: working.category
                onActivated: index => working.chooseCategory(index)
            }
        }
    }

    footer: EditorActionRow {
        deletable: true
        deleteLabel: PluginLabels.remove()
        cancelLabel: PluginLabels.cancel()
        saveLabel: I18n.t("Sichern")
        onDeleteRequested: {
            editor.close();
            editor.finished(editor.itemId, true, "", "", 10);
        }
        onCancelRequested: editor.close()
        onSaveRequested: {
            editor.close();
            editor.finished(editor.itemId, false, working.name, working.quantity, working.category);
        }
    }
}
