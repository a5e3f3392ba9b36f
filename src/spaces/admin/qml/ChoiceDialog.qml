pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// A dialog of entries {"value" or "id", "label", "checked"}: the checked one carries a check
// mark; a tap closes it with the entry's value, closing it otherwise chooses nothing.
Dialog {
    id: dialog

    property var entries: []

    signal chosen(var value)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        Repeater {
            model: dialog.entries

            delegate: ItemDelegate {
                id: entry

                required property var modelData
                required property int index

                objectName: "choice_" + entry.index
                Layout.fillWidth: true
                onClicked: {
                    const value = entry.modelData.value !== undefined ? entry.modelData.value : entry.modelData.id;
                    dialog.close();
                    dialog.chosen(value);
                }

                contentItem: RowLayout {
                    spacing: Theme.spacingMedium

                    Label {
                        Layout.fillWidth: true
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    MaterialIcon {
                        objectName: "choiceChecked"
                        visible: entry.modelData.checked
                        // check
                        codePoint: 0xE5CA
                        color: Theme.primary
                        font.pixelSize: Theme.iconSmall
                    }
                }
            }
        }
    }
}
