import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// A dialog with one text field; "accepted" carries the text as typed.
Dialog {
    id: dialog

    property string hint
    property string text
    property string acceptLabel
    property string cancelLabel

    signal answered(string text)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: {
        field.text = dialog.text;
        field.forceActiveFocus();
    }

    ColumnLayout {
        anchors.fill: parent

        TextField {
            id: field
            objectName: "nameDialogField"
            Layout.fillWidth: true
            placeholderText: dialog.hint
            onAccepted: dialog.finish()
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "nameDialogCancel"
            text: dialog.cancelLabel
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "nameDialogAccept"
            text: dialog.acceptLabel
            flat: true
            onClicked: dialog.finish()
        }
    }

    function finish() {
        const typed = field.text;
        close();
        answered(typed);
    }
}
