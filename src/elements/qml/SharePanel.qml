import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Elements

// The app's share layer: the text to hand on, selectable, with a copy button. `share(text)`
// opens it; the copy button's label and the snack bar's text are the caller's.
Dialog {
    id: panel

    property string copyLabel
    property string copiedText
    readonly property ShareController controller: share
    readonly property var texts: share.texts

    function share(text) {
        share.offer(text);
        panel.open();
    }

    objectName: "sharePanel"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    modal: true
    title: panel.texts.title
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    ShareController {
        id: share
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium

        TextArea {
            objectName: "shareText"
            Layout.fillWidth: true
            text: share.text
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font.pixelSize: Theme.textBody
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "shareClose"
            text: panel.texts.close
            flat: true
            onClicked: panel.close()
        }
        Button {
            objectName: "shareCopy"
            text: panel.copyLabel
            flat: true
            palette.buttonText: Theme.primary
            onClicked: {
                share.copy(share.text, panel.copiedText);
                panel.close();
            }
        }
    }
}
