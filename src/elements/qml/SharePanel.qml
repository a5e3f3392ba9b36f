import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Elements

// The app's share layer: the text to hand on, selectable, with a copy button. `share(text)`
// opens it in the middle of the window, `share(text, anchorItem)` just below the item that asked
// (kept inside the window); the copy button's label and the snack bar's text are the caller's.
Dialog {
    id: panel

    property string copyLabel
    property string copiedText
    readonly property ShareController controller: share
    readonly property var texts: share.texts

    // The item the panel opened from; null: centred.
    property Item anchorItem: null

    function share(text, anchorItem) {
        share.offer(text);
        panel.anchorItem = anchorItem ? anchorItem : null;
        panel.open();
    }

    objectName: "sharePanel"
    parent: Overlay.overlay
    anchors.centerIn: panel.anchorItem ? undefined : parent
    x: panel.anchorItem && parent ? Math.max(0, Math.min(parent.width - width, panel.anchorItem.mapToItem(parent, 0, 0).x + (panel.anchorItem.width - width) / 2)) : 0
    y: panel.anchorItem && parent ? Math.max(0, Math.min(parent.height - height, panel.anchorItem.mapToItem(parent, 0, panel.anchorItem.height).y + Theme.spacingSmall)) : 0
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
