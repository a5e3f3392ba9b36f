pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// The new-section sheet: a name, and with roles in the space the switch "Zugriff beschränken"
// with the roles to allow; "Speichern" with a blank name keeps it open, else "answered" carries
// what was chosen (the chosen roles also with the switch turned off again).
Dialog {
    id: dialog

    // {"id", "name"} of the space's roles.
    property var roles: []
    // The controller's texts by name.
    property var texts: ({})
    property bool restricted: false
    property var chosenRoles: []

    signal answered(string name, bool restricted, var roleIds)

    title: dialog.texts.createSection
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: {
        field.text = "";
        dialog.restricted = false;
        dialog.chosenRoles = [];
        field.forceActiveFocus();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall

        TextField {
            id: field
            objectName: "newSectionName"
            Layout.fillWidth: true
            placeholderText: dialog.texts.sectionName
        }
        RowLayout {
            visible: dialog.roles.length > 0
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            MaterialIcon {
                objectName: "newSectionLock"
                // lock / lock_open
                codePoint: dialog.restricted ? 0xE897 : 0xE898
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    text: dialog.texts.restrict
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                Label {
                    objectName: "newSectionRestrictLine"
                    Layout.fillWidth: true
                    text: dialog.texts.restrictLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
            Switch {
                objectName: "newSectionRestrict"
                checked: dialog.restricted
                onToggled: dialog.restricted = checked
            }
        }
        Label {
            objectName: "newSectionAllowedRoles"
            visible: dialog.restricted
            Layout.fillWidth: true
            text: dialog.texts.allowedRoles
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
            font.weight: Font.Bold
        }
        Repeater {
            model: dialog.restricted ? dialog.roles : []

            delegate: CheckBox {
                required property var modelData

                objectName: "newSectionRole_" + modelData.id
                Layout.fillWidth: true
                text: modelData.name
                checked: dialog.chosenRoles.indexOf(modelData.id) >= 0
                onToggled: {
                    const ids = dialog.chosenRoles.filter(id => id !== modelData.id);
                    if (checked)
                        ids.push(modelData.id);
                    dialog.chosenRoles = ids;
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "newSectionCancel"
            text: dialog.texts.cancel
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "newSectionCreate"
            text: dialog.texts.save
            highlighted: true
            onClicked: {
                const name = field.text;
                if (name.trim().length === 0)
                    return;
                dialog.close();
                dialog.answered(name, dialog.restricted, dialog.chosenRoles);
            }
        }
    }
}
