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
    title: dialog.controller.text("Neue Ankündigung")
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
            placeholderText: dialog.controller.text("Ohne Titel")
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(bodyField.implicitHeight, bodyField.font.pixelSize * 8)
            TextArea {
                id: bodyField
                objectName: "bulletinPostBody"
                placeholderText: dialog.controller.text("Beschreibung")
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
            model: [dialog.controller.text("Normal"), dialog.controller.text("Wichtig"), dialog.controller.text("Dringend")]
            delegate: ItemDelegate {
                id: level
                required property string modelData
                required property int index
                objectName: "bulletinPriority_" + level.index
                width: ListView.view ? ListView.view.width : implicitWidth
                text: level.modelData
            }
        }
        Switch {
            id: pinSwitch
            objectName: "bulletinPostPinned"
            checked: true
            text: dialog.controller.text("Anheften")
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "bulletinPostCancel"
            flat: true
            text: dialog.controller.text("Abbrechen")
            onClicked: dialog.close()
        }
        Button {
            objectName: "bulletinPostSave"
            flat: true
            enabled: !dialog.controller.saving
            text: dialog.controller.text("Speichern")
            onClicked: dialog.controller.save(titleField.text, bodyField.text, pinSwitch.checked, priority.currentIndex)
        }
    }
}
