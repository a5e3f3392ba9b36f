import QtQuick
import QtQuick.Controls
import Vynora.Style
import Vynora.Shared

// A name or description to edit: one field filled with the current text; "Speichern" answers
// the field's text, "Abbrechen", Escape or a click beside it answer nothing.
Dialog {
    id: dialog

    property string hint
    property string initialText
    property string cancelLabel
    property string saveLabel
    // Up to three lines instead of one.
    property bool multiLine

    signal saved(string text)

    parent: Overlay.overlay
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: Math.min(Theme.dialogWidth, parent.width - 2 * Theme.spacingLarge)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusSmall
    }
    onAboutToShow: {
        field.text = dialog.initialText;
        field.forceActiveFocus();
    }

    function save() {
        dialog.close();
        dialog.saved(field.text.trim());
    }

    TextArea {
        id: field
        anchors.left: parent.left
        anchors.right: parent.right
        objectName: "chatTextField"
        placeholderText: dialog.hint
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        // One line: Enter saves; three lines: Enter breaks the line, Ctrl+Enter saves.
        Keys.onReturnPressed: event => {
            if (!dialog.multiLine || (event.modifiers & Qt.ControlModifier))
                dialog.save();
            else if (field.lineCount < 3)
                event.accepted = false;
        }
        KeyNavigation.tab: saveButton
    }

    footer: DialogButtonBox {
        background: null
        Button {
            objectName: "chatTextCancel"
            text: dialog.cancelLabel
            flat: true
            onClicked: dialog.close()
        }
        Button {
            id: saveButton
            objectName: "chatTextSave"
            text: dialog.saveLabel
            flat: true
            Material.foreground: Theme.primary
            onClicked: dialog.save()
        }
    }
}
