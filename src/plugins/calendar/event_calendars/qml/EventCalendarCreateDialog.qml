import QtQuick
import QtQuick.Controls
import Vynora.Calendar
import Vynora.Plugins
import Vynora.Shared

// "Veranstaltungskalender erstellen": the board's name, channel or section, and the place.
// "Erstellen" only with a name and a place; a refused write keeps the dialog and its input.
Dialog {
    id: dialog

    required property EventCalendarBoardListController boardList
    property bool onSection: false
    property string chosenPlace: ""
    readonly property var places: dialog.onSection ? dialog.boardList.sections : dialog.boardList.channels

    objectName: "eventCalendarCreateDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: dialog.boardList.text("Veranstaltungskalender erstellen")
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        nameField.text = "";
        dialog.placeKind(false);
        nameField.forceActiveFocus();
    }

    function placeKind(section: bool) {
        dialog.onSection = section;
        dialog.chosenPlace = "";
    }

    Column {
        width: parent.width
        spacing: Theme.spacingSmall

        TextField {
            id: nameField
            objectName: "eventCalendarBoardName"
            width: parent.width
            placeholderText: dialog.boardList.text("Board-Name")
        }
        Row {
            spacing: 0
            Button {
                objectName: "eventCalendarOnChannel"
                checkable: true
                checked: !dialog.onSection
                flat: dialog.onSection
                text: PluginLabels.channel()
                onClicked: dialog.placeKind(false)
            }
            Button {
                objectName: "eventCalendarOnSection"
                checkable: true
                checked: dialog.onSection
                flat: !dialog.onSection
                text: dialog.boardList.text("Bereich")
                onClicked: dialog.placeKind(true)
            }
        }
        ComboBox {
            id: placeChoice
            objectName: "eventCalendarPlace"
            width: parent.width
            visible: dialog.places.length > 0
            model: dialog.places
            textRole: "name"
            valueRole: "id"
            currentIndex: placeChoice.indexOfValue(dialog.chosenPlace)
            displayText: dialog.chosenPlace === "" ? (dialog.onSection ? "Bereich wählen" : "Kanal wählen") : currentText
            onActivated: dialog.chosenPlace = placeChoice.currentValue
            delegate: ItemDelegate {
                id: placeRow
                required property var modelData
                objectName: "eventCalendarPlace_" + placeRow.modelData.id
                width: ListView.view ? ListView.view.width : implicitWidth
                text: placeRow.modelData.name
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "eventCalendarCreateCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "eventCalendarCreateConfirm"
            flat: true
            enabled: dialog.boardList.canCreate(nameField.text, dialog.chosenPlace) && !dialog.boardList.creating
            text: dialog.boardList.text("Erstellen")
            onClicked: dialog.boardList.create(nameField.text, dialog.onSection, dialog.chosenPlace)
        }
    }
}
