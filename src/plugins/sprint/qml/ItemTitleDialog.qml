import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui

// "Item erstellen": one title; "Erstellen" and the enter key hand over the trimmed text.
Dialog {
    id: dialog

    signal create(string title)

    function confirm() {
        const title = titleField.text.trim();
        dialog.close();
        if (title !== "")
            dialog.create(title);
    }

    objectName: "sprintItemTitleDialog"
    modal: true
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.t("Item erstellen")
    standardButtons: Dialog.NoButton
    onAboutToShow: titleField.text = ""
    onOpened: titleField.forceActiveFocus()

    TextField {
        id: titleField
        objectName: "sprintItemTitleField"
        width: parent.width
        placeholderText: I18n.t("Titel")
        onAccepted: dialog.confirm()
    }

    footer: DialogButtonBox {
        Button {
            objectName: "sprintItemTitleCancel"
            flat: true
            text: I18n.pick({
                                "de": "Abbrechen",
                                "en": "Cancel",
                                "nl": "Annuleren",
                                "fr": "Annuler",
                                "es": "Cancelar",
                                "it": "Annulla",
                                "pt": "Cancelar"
                            })
            onClicked: dialog.close()
        }
        Button {
            objectName: "sprintItemTitleCreate"
            flat: true
            text: I18n.pick({
                                "de": "Erstellen",
                                "en": "Create",
                                "nl": "Aanmaken",
                                "fr": "Créer",
                                "es": "Crear",
                                "it": "Crea",
                                "pt": "Criar"
                            })
            onClicked: dialog.confirm()
        }
    }
}
