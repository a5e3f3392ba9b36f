import QtQuick
import QtQuick.Controls
import Vynora.Calendar
import Vynora.Plugins
import Vynora.Shared

// "Kategorie hinzufügen": one name; "Speichern" hands the trimmed name on (a blank one saves
// nothing). The new category comes last in the board's order.
Dialog {
    id: dialog

    required property EventCalendarBoardController board

    objectName: "eventCalendarNewCategoryDialog"
    title: dialog.board.text("Kategorie hinzufügen")
    modal: true
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        nameField.text = "";
        nameField.forceActiveFocus();
    }

    TextField {
        id: nameField
        objectName: "eventCalendarCategoryName"
        width: parent.width
        placeholderText: "z.B. Turniere, Feste, Training"
    }

    footer: DialogButtonBox {
        Button {
            objectName: "eventCalendarCategoryCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "eventCalendarCategorySave"
            highlighted: true
            text: PluginLabels.save()
            onClicked: {
                const name = nameField.text.trim();
                dialog.close();
                if (name !== "")
                    dialog.board.saveCategory(name);
            }
        }
    }
}
