pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The member list of the book: one entry per list of the space, the linked one marked, and the
// removal of the link. Dismissing changes nothing.
Dialog {
    id: dialog

    required property ContributionsController controller
    property var choices: []

    // Without a list in the space the controller shows its snack and nothing opens.
    function start() {
        const lists = dialog.controller.linkChoices();
        if (lists.length === 0)
            return;
        dialog.choices = lists;
        dialog.open();
    }

    objectName: "contributionLinkDialog"
    title: I18n.t("Mitgliederliste verknüpfen")
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

    Column {
        id: column
        width: parent.width
        Repeater {
            model: dialog.choices
            delegate: ItemDelegate {
                id: choice
                required property var modelData
                objectName: "contributionLinkChoice_" + modelData.id
                width: column.width
                onClicked: {
                    dialog.close();
                    dialog.controller.link(choice.modelData.id);
                }
                contentItem: RowLayout {
                    spacing: Theme.spacingMedium
                    MaterialIcon {
                        // radio_button_checked, radio_button_unchecked
                        codePoint: choice.modelData.selected ? 0xE837 : 0xE836
                        font.pixelSize: Theme.iconMedium
                        color: choice.modelData.selected ? Theme.primary : Theme.textSecondary
                    }
                    Label {
                        objectName: "contributionLinkChoiceName"
                        Layout.fillWidth: true
                        text: choice.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                    }
                }
            }
        }
        ItemDelegate {
            objectName: "contributionLinkRemove"
            width: parent.width
            visible: dialog.controller.linked
            onClicked: {
                dialog.close();
                dialog.controller.unlink();
            }
            contentItem: Label {
                text: I18n.t("Zuordnung lösen")
                color: Theme.error
            }
        }
    }
}
