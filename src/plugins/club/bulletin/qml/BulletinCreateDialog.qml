import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Shared

// "Schwarzes Brett erstellen": a name, channel or section, and the place; "Erstellen" is enabled
// by a name and a place and stays open with the error's text when the write fails.
Dialog {
    id: dialog

    required property BulletinBoardListController controller
    property bool section: false
    property string targetId: ""

    objectName: "bulletinCreateDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: dialog.controller.text("Schwarzes Brett erstellen")
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        nameField.text = "";
        dialog.section = false;
        dialog.targetId = "";
        nameField.forceActiveFocus();
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        TextField {
            id: nameField
            objectName: "bulletinBoardName"
            Layout.fillWidth: true
            placeholderText: dialog.controller.text("Board-Name")
        }
        RowLayout {
            RadioButton {
                objectName: "bulletinChooseChannel"
                checked: !dialog.section
                text: dialog.controller.text("Channel")
                onClicked: {
                    dialog.section = false;
                    dialog.targetId = "";
                }
            }
            RadioButton {
                objectName: "bulletinChooseSection"
                checked: dialog.section
                text: dialog.controller.text("Bereich")
                onClicked: {
                    dialog.section = true;
                    dialog.targetId = "";
                }
            }
        }
        ComboBox {
            id: places
            objectName: "bulletinTarget"
            readonly property var choices: dialog.section ? dialog.controller.sections : dialog.controller.channels
            Layout.fillWidth: true
            visible: places.choices.length > 0
            model: places.choices
            textRole: "name"
            valueRole: "id"
            currentIndex: places.indexOfValue(dialog.targetId)
            displayText: dialog.targetId === "" ? (dialog.section ? "Bereich wählen" : "Kanal wählen") : currentText
            onActivated: dialog.targetId = places.currentValue
            delegate: ItemDelegate {
                id: choice
                required property var modelData
                required property int index
                objectName: "bulletinTargetChoice_" + choice.modelData.id
                width: ListView.view ? ListView.view.width : implicitWidth
                text: choice.modelData.name
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "bulletinCreateCancel"
            flat: true
            text: dialog.controller.text("Abbrechen")
            onClicked: dialog.close()
        }
        Button {
            objectName: "bulletinCreateConfirm"
            flat: true
            enabled: dialog.controller.canCreate(nameField.text, dialog.targetId) && !dialog.controller.creating
            text: dialog.controller.text("Erstellen")
            onClicked: dialog.controller.create(nameField.text, dialog.section, dialog.targetId)
        }
    }
}
