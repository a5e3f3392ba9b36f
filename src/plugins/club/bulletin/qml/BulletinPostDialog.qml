import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Shared

// "Neue Ankündigung": title, description, priority and the pin switch; it stays open with its
// text when the write is refused.
Dialog {
    id: dialog

    required property BulletinBoardController controller

    objectName: "bulletinPostDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: dialog.controller.texts["Neue Ankündigung"]
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        titleField.text = "";
        bodyField.text = "";
        priority.currentIndex = 0;
        pinSwitch.checked = true;
        titleField.forceActiveFocus();
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        TextField {
            id: titleField
            objectName: "bulletinPostTitle"
            Layout.fillWidth: true
            placeholderText: dialog.controller.texts["Ohne Titel"]
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(bodyField.implicitHeight, bodyField.font.pixelSize * 8)
            TextArea {
                id: bodyField
                objectName: "bulletinPostBody"
                placeholderText: dialog.controller.texts["Beschreibung"]
                wrapMode: TextEdit.Wrap
            }
        }
        Label {
            text: "Priorität"
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        ComboBox {
            id: priority
            objectName: "bulletinPostPriority"
            Layout.fillWidth: true
            model: [dialog.controller.texts["Normal"], dialog.controller.texts["Wichtig"], dialog.controller.texts["Dringend"]]
            delegate: ItemDelegate {
                id: level
                required property string modelData
                required property int index
                objectName: "bulletinPriority_" + level.index
                width: priority.width
                text: level.modelData
                highlighted: priority.highlightedIndex === level.index
            }
        }
        Switch {
            id: pinSwitch
            objectName: "bulletinPostPinned"
            checked: true
            text: dialog.controller.texts["Anheften"]
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "bulletinPostCancel"
            flat: true
            text: dialog.controller.texts["Abbrechen"]
            onClicked: dialog.close()
        }
        Button {
            objectName: "bulletinPostSave"
            flat: true
            enabled: !dialog.controller.saving
            text: dialog.controller.texts["Speichern"]
            onClicked: dialog.controller.save(titleField.text, bodyField.text, pinSwitch.checked, priority.currentIndex)
        }
    }
}
