import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Shared

// "Inventar erstellen": the name, channel or section, and the place. "Erstellen" needs a name
// and a place; a failed write keeps the dialog with its input and shows the error.
Dialog {
    id: dialog

    required property InventoryBoardListController lists
    property bool onSection: false
    property string chosen: ""
    readonly property var offered: dialog.onSection ? dialog.lists.sections : dialog.lists.channels

    objectName: "inventoryCreateDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: dialog.lists.text("Inventar erstellen")
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        boardName.text = "";
        dialog.onSection = false;
        dialog.chosen = "";
        boardName.forceActiveFocus();
    }

    function choose(section: bool) {
        dialog.onSection = section;
        dialog.chosen = "";
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        TextField {
            id: boardName
            objectName: "inventoryBoardName"
            Layout.fillWidth: true
            placeholderText: dialog.lists.text("Board-Name")
        }
        RowLayout {
            RadioButton {
                objectName: "inventoryOnChannel"
                checked: !dialog.onSection
                text: dialog.lists.text("Channel")
                onClicked: dialog.choose(false)
            }
            RadioButton {
                objectName: "inventoryOnSection"
                checked: dialog.onSection
                text: dialog.lists.text("Bereich")
                onClicked: dialog.choose(true)
            }
        }
        ComboBox {
            id: target
            objectName: "inventoryTarget"
            Layout.fillWidth: true
            visible: dialog.offered.length > 0
            model: dialog.offered
            textRole: "name"
            valueRole: "id"
            currentIndex: target.indexOfValue(dialog.chosen)
            displayText: dialog.chosen === "" ? (dialog.onSection ? "Bereich wählen" : "Kanal wählen") : currentText
            onActivated: dialog.chosen = target.currentValue
            delegate: ItemDelegate {
                id: place
                required property var modelData
                objectName: "inventoryTarget_" + place.modelData.id
                width: ListView.view ? ListView.view.width : implicitWidth
                text: place.modelData.name
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "inventoryCreateCancel"
            flat: true
            text: dialog.lists.text("Abbrechen")
            onClicked: dialog.close()
        }
        Button {
            objectName: "inventoryCreateConfirm"
            flat: true
            enabled: dialog.lists.canCreate(boardName.text, dialog.chosen) && !dialog.lists.creating
            text: dialog.lists.text("Erstellen")
            onClicked: dialog.lists.create(boardName.text, dialog.onSection, dialog.chosen)
        }
    }
}
