pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// The new-section sheet: a name, and with roles in the space the switch "Zugriff beschränken"
// with the roles to allow; "answered" carries what was chosen.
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
        Switch {
            objectName: "newSectionRestrict"
            visible: dialog.roles.length > 0
            Layout.fillWidth: true
            text: dialog.texts.restrict
            checked: dialog.restricted
            onToggled: dialog.restricted = checked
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
            text: dialog.texts.create
            flat: true
            onClicked: {
                const name = field.text;
                dialog.close();
                dialog.answered(name, dialog.restricted, dialog.chosenRoles);
            }
        }
    }
}
