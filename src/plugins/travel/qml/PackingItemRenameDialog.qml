import QtQuick
import QtQuick.Controls
import Vynora.Chat
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// "Eintrag": the packing item's new name; "Sichern" answers the trimmed text, "Abbrechen" and a
// press outside answer nothing.
Dialog {
    id: dialog

    property string itemId

    signal renamed(string itemId, string name)

    function start(itemId, name) {
        dialog.itemId = itemId;
        nameField.text = name;
        dialog.open();
        nameField.forceActiveFocus();
    }

    objectName: "packingRenameDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: I18n.t("Eintrag")

    TextField {
        id: nameField
        objectName: "packingRenameField"
        width: parent.width
        placeholderText: I18n.t("Was")
    }

    footer: EditorActionRow {
        cancelLabel: PluginLabels.cancel()
        saveLabel: I18n.t("Sichern")
        onCancelRequested: dialog.close()
        onSaveRequested: {
            dialog.close();
            dialog.renamed(dialog.itemId, nameField.text.trim());
        }
    }
}
